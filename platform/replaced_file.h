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
#include <vector>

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

// The same steps taken apart, for many files put in place together: each
// file's bytes go to its temporary file first, then the data of all of them
// reaches the disk together (sync_prepared_files), then each is renamed over
// its old file or linked where there was none, and the folder is synced
// once (sync_folder), so that a power cut leaves each file old or new, not
// a new name without its data. Only for a path that holds a plain file or
// nothing.
struct PreparedFile {
  std::string path;
  std::string temporary;  // its name; empty while it has none
  int descriptor = -1;    // the temporary file's, open until it is put in place or dropped
};

// Writes `bytes` to a new temporary file in the folder of `path`, with the
// permission bits replace_file would give it. The file has no name where
// the file system allows (O_TMPFILE): a process killed before it is put in
// place leaves nothing behind, a new file is linked at its path directly,
// and a replacing one gets its temporary name just before the rename. false,
// with `error`, when it cannot be written (nothing is then left).
[[nodiscard]] bool prepare_file(const std::string& path, std::string_view bytes, unsigned new_mode,
                  PreparedFile& file, std::string& error);
// Writes the prepared files' data through to the disk, all writes started
// before the first is waited for. The files whose data did not all reach
// the disk get their reason in `errors` (one entry per file, empty when it
// did). Does nothing while the commits are off (set_disk_commits).
void sync_prepared_files(std::vector<PreparedFile>& files, std::vector<std::string>& errors);
// Puts the file in place: renamed over the file at its path (replace) as
// replace_file does, or else only where no file of that name exists (a hard
// link, then the temporary name goes, so a reader sees the whole file or
// none; `exists` when one does). The temporary name is gone afterwards in
// every case.
[[nodiscard]] bool put_prepared_file(PreparedFile& file, bool replace, bool& exists, std::string& error);
// Removes a prepared file that is not to be put in place (nothing for one
// that was).
void drop_prepared_file(PreparedFile& file);
// The folder that holds `path` ("." for a bare name).
std::string containing_folder(const std::string& path);
// Syncs the folder `folder` (a host path) so the names put in it stay; false,
// with `error`, when that fails. Does nothing while the commits are off.
[[nodiscard]] bool sync_folder(const std::string& folder, std::string& error);
