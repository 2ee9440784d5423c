// Writing a host file whole: the new bytes go to a temporary file of a
// unique name in the same folder (".zel-" and six random characters: the
// leading dot hides it from the DOS file layer, and no DOS name can match
// it), which is renamed over the file only when it is complete. A failed or
// interrupted run leaves the old file as it was, or no file where there was
// none. The new file keeps the old one's permission bits; a file that is new
// gets `new_mode` less the umask.
//
// Nothing is ever renamed over a path that holds something other than a
// plain file: a character device (/dev/null, a terminal) is written in
// place, and a FIFO, a socket or a block device is refused, so a setting or
// argument naming one never replaces a piece of the machine.
#pragma once

#include <string>
#include <string_view>

// Empty when `path` holds nothing, a plain file, a folder or a character
// device; else what it holds that no file may replace: "is a FIFO (a named
// pipe), not a file", "is a socket, not a file" or "is not a plain file" (a
// block device). Opens nothing, so a FIFO without a reader never blocks it.
std::string special_file_problem(const std::string& path);

// What keeps a file from being written at `path`: empty when it can be made
// or replaced (the path names a plain file or a character device that can
// be written, or nothing, in a folder that takes new files); else why not:
// "is a folder, not a file", special_file_problem's text or "cannot be
// written: " and the system's reason. Leaves nothing behind.
std::string replacement_problem(const std::string& path);

// false, with `error` saying why, when the file could not be replaced; the
// old file is then unchanged and no temporary file is left. A character
// device gets the bytes written to it; a FIFO, a socket or a block device
// is refused and left as it is.
[[nodiscard]] bool replace_file(const std::string& path, std::string_view bytes, unsigned new_mode,
                                std::string& error);

// Writes a file that does not exist yet the same way, putting it in place
// only where no file of that name exists (a hard link, then the temporary
// name goes), so that a reader sees the whole file or none. false, with
// `exists` set, when a file of that name exists; with `error` set when the
// file could not be written.
[[nodiscard]] bool create_file(const std::string& path, std::string_view bytes, unsigned new_mode,
                               bool& exists, std::string& error);
