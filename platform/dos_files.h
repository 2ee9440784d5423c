// The DOS file layer: files named by DOS names, kept in host folders.
//
// A DOS name ("C:\ZEL\DATA\IBM.DAT", "SYSPARMS.IDX", "COMM.ER") is translated
// as a DOS emulator mounts drives: drive letter X is the host folder set for
// it (the current folder when none is set); a name without a drive lies on
// the current drive, relative to the current folder; "\" and "/" both
// separate; ".." never climbs above the drive's folder; each component is
// matched case-blind against the entries that exist, and a new file keeps the
// name as given. Handles are positive; errors are negative DOS error codes.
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
};

enum class DosAccess { read_only, write_only, read_write };
enum class DosSeek { from_start, from_current, from_end };

// Drive map. `folder` must be an existing host folder.
void set_drive_folder(char drive, const std::string& folder);
void clear_drive_folders();
void set_current_drive(char drive);  // 'A' to 'Z'
char current_drive();

// The host path a DOS name stands for, or nothing when it climbs above its
// drive's folder or names no file at all.
std::optional<std::string> host_path(const std::string& dos_name);

int16_t dos_open(const char* dos_name, DosAccess access);
// Creates the file (emptying it when it exists), open for reading and writing;
// `permission` is the host mode of a new file, for example 0644.
int16_t dos_create(const char* dos_name, unsigned permission);
int16_t dos_close(int16_t handle);
// Returns the new position from the start of the file, or a negative error.
int32_t dos_seek(int16_t handle, int32_t offset, DosSeek origin);
// Return the number of bytes moved (0 at the end of the file), or -1.
int32_t dos_read(int16_t handle, void* buffer, uint16_t count);
int32_t dos_write(int16_t handle, const void* buffer, uint16_t count);
int16_t dos_delete(const char* dos_name);
// 0 when a file matching the name exists (the last component may hold the
// wildcards * and ?), 2 when its folder exists but no file matches, 3 when
// the folder does not exist.
int16_t dos_find_first(const char* dos_name, uint16_t attributes);
