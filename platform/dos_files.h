// The DOS file layer: files named by DOS names, kept in host folders.
//
// A DOS name ("C:\ZEL\DATA\IBM.DAT", "SYSPARMS.IDX", "COMM.ER") is translated
// as a DOS emulator mounts drives: drive letter X is the host folder set for
// it (the current folder when none is set); a name without a drive is taken
// relative to the current folder, and "\..." without a drive from the top of
// the current drive's folder; "\" and "/" both separate; "." and empty
// components are skipped; ".." never climbs above the drive's folder (nor
// above the current folder when that lies outside the drive's folder); each
// component is matched case-blind against the entries that exist (an exact
// match first, else the first case-blind match in byte order), and a new file
// keeps the name as given. Device names (PRN, AUX, CON, NUL) are plain files.
// A lookup costs the same in a folder of any size (platform/folder_listing.h),
// and opening an existing file by its exact name costs one host open.
//
// Handles are small positive numbers from 5 up, kept in a table of at most
// 250 open files; no other host descriptor can be reached through them. Each
// handle keeps its own file position; reads and writes are positioned host
// transfers, so a seek from the start or the current position costs no host
// call. Errors are negative DOS error codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum DosError : int16_t {
  dos_file_not_found = -2,
  dos_path_not_found = -3,
  dos_too_many_open_files = -4,
  dos_access_denied = -5,
  dos_invalid_handle = -6,
  dos_general_failure = -31,  // any other host error (I/O error, bad seek)
  dos_file_exists = -80,
};

enum class DosAccess { read_only, write_only, read_write };
enum class DosSeek { from_start, from_current, from_end };

// Find-first attribute bits that change what matches: directories only with
// 0x10, hidden entries (host names starting with '.') only with 0x02.
constexpr uint16_t dos_attribute_hidden = 0x02;
constexpr uint16_t dos_attribute_directory = 0x10;

// Drive map. `folder` must be an existing host folder; letters are case-blind
// and anything but A to Z is ignored.
void set_drive_folder(char drive, const std::string& folder);
void clear_drive_folders();
void set_current_drive(char drive);  // 'A' to 'Z'
char current_drive();

// The host path a DOS name stands for, or nothing when it climbs above its
// drive's folder or is empty.
std::optional<std::string> host_path(const std::string& dos_name);

[[nodiscard]] int16_t dos_open(const char* dos_name, DosAccess access);
// Creates the file (emptying it when it exists), open for reading and writing;
// `permission` is the host mode of a new file, for example 0644.
[[nodiscard]] int16_t dos_create(const char* dos_name, unsigned permission);
// The same for a file that does not exist yet: dos_file_exists when the name
// stands for an existing entry.
[[nodiscard]] int16_t dos_create_new(const char* dos_name, unsigned permission);
int16_t dos_close(int16_t handle);
// Returns the new position from the start of the file, or a negative error.
[[nodiscard]] int32_t dos_seek(int16_t handle, int32_t offset, DosSeek origin);
// Return the number of bytes moved (0 at the end of the file), or -1.
[[nodiscard]] int32_t dos_read(int16_t handle, void* buffer, uint16_t count);
[[nodiscard]] int32_t dos_write(int16_t handle, const void* buffer, uint16_t count);
// 0 when the file was deleted, else a negative error.
[[nodiscard]] int16_t dos_delete(const char* dos_name);
// 0 when a file matching the name exists (the last component may hold the
// wildcards * and ?, "X.*" also matches "X"), 2 when its folder exists but
// no entry matches, 3 when the folder does not exist.
int16_t dos_find_first(const char* dos_name, uint16_t attributes);

// Writes the file's data through to the disk (DOS "commit file"); 0 or a
// negative error.
[[nodiscard]] int16_t dos_commit(int16_t handle);
// Commits the folder that holds the file of that DOS name, so that a file
// created or deleted in it stays so.
[[nodiscard]] int16_t dos_commit_folder(const char* dos_name);
// Whether the commits wait for the disk (they do unless turned off). Tests
// turn them off: they need no safety against a power cut, and the order of
// the writes, which is what survives a killed process, stays the same.
void set_disk_commits(bool on);
bool disk_commits();
// Cuts the file to `size` bytes, or extends it with zeros; 0 or a negative
// error.
[[nodiscard]] int16_t dos_set_size(int16_t handle, int32_t size);
// Whether the handle's file can be written through it.
bool dos_handle_writable(int16_t handle);
// The host descriptor behind a handle, -1 when none is open: for the
// platform's file locks, which work on host descriptors.
int dos_host_descriptor(int16_t handle);
// Whether `dos_name` still names the file open at `handle` (and not another
// file renamed over it since, nor nothing).
bool dos_names_open_file(const char* dos_name, int16_t handle);
// Renames the file `from` to `to`, replacing a file of that name in one
// step (readers see the old file or the new one, never none); 0 or a
// negative error.
[[nodiscard]] int16_t dos_replace(const char* from, const char* to);
