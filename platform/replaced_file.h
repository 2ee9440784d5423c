// Writing a host file whole: the new bytes go to a temporary file of a
// unique name in the same folder (".zel-" and six random characters: the
// leading dot hides it from the DOS file layer, and no DOS name can match
// it), which is renamed over the file only when it is complete. A failed or
// interrupted run leaves the old file as it was, or no file where there was
// none. The new file keeps the old one's permission bits; a file that is new
// gets `new_mode` less the umask.
#pragma once

#include <string>
#include <string_view>

// What keeps a file from being written at `path`: empty when it can be made
// or replaced (the path names a plain file that can be written, in a folder
// that takes new files); else why not: "is a folder, not a file", "is not a
// plain file" or "cannot be written: " and the system's reason. Leaves
// nothing behind.
std::string replacement_problem(const std::string& path);

// false, with `error` saying why, when the file could not be replaced; the
// old file is then unchanged and no temporary file is left.
bool replace_file(const std::string& path, std::string_view bytes, unsigned new_mode,
                  std::string& error);

// Writes a file that does not exist yet the same way, putting it in place
// only where no file of that name exists (a hard link, then the temporary
// name goes), so that a reader sees the whole file or none. false, with
// `exists` set, when a file of that name exists; with `error` set when the
// file could not be written.
bool create_file(const std::string& path, std::string_view bytes, unsigned new_mode, bool& exists,
                 std::string& error);
