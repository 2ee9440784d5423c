// Case-blind lookups of names in host folders, at a cost that does not grow
// with the folder.
//
// Each folder looked in is read once; from then on its list of names is kept
// current from the kernel's change notices (inotify), which report every
// entry created, deleted or renamed in the folder, by this process or by any
// other, and which are taken in before each lookup. A folder whose path has
// come to name another folder is read afresh, and so is every folder after
// the kernel dropped notices. Where notices cannot be had, the folder is read
// at every lookup.
#pragma once

#include <optional>
#include <string>

// The entry of the host folder `folder` that `name` stands for: `name` itself
// when the folder holds it, else the first entry in byte order that differs
// from it only in the case of ASCII letters; nothing when there is neither
// or the folder cannot be read.
std::optional<std::string> find_entry(const std::string& folder, const std::string& name);
