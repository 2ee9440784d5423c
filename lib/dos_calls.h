// DOS calls (interrupt 21h) that work on names and drives rather than on
// open files: the current drive, find first and delete. Names are DOS names
// (platform/dos_files.h).
#pragma once

#include <cstdint>

// Find-first attributes: read-only, hidden, system and archive files.
constexpr int16_t ordinary_file_attributes = 0x27;
// The DOS error of a name whose folder does not exist.
constexpr int16_t path_not_found_error = 3;

// The letter of the current drive (function 19h), 'A' for drive 0.
char current_drive_letter();

// Function 4Eh with the attributes: 0 when a file matching `name` was found,
// else the DOS error code (2 no such file, 3 path not found).
int16_t find_first_file(const char* name, int16_t attributes);

// Function 41h: 0 when the file was deleted, else the DOS error code.
[[nodiscard]] int16_t delete_file(const char* name);
