// Writing a host file whole: the bytes go to a new temporary file beside it
// (its name, a dot, the process id and ".tmp"), which then takes the file's
// place, so a failure never leaves half a file and an old file stays until
// the new one is complete.
#pragma once

#include <string>
#include <string_view>

// What keeps a file from being written at `path`: empty when it can be made,
// or replaced (the path names a plain file that can be written, in a folder
// that takes new files); else why not, e.g. "is a folder, not a file" or
// "cannot be written: Permission denied". Leaves nothing behind.
std::string replacement_problem(const std::string& path);

// false, with `error` saying why, when the file could not be written; the
// temporary file is then gone and an old file untouched.
bool replace_file(const std::string& path, std::string_view bytes, std::string& error);
