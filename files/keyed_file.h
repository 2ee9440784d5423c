// Keyed record files: a .DAT file of fixed-length records and a .IDX file
// whose B+-tree maps text keys to record numbers (index_file.h owns the .IDX
// layout). One pair is open at a time; its state, `keyed_file`, is
// program-wide. keyed_op is the one entry for opening, walking, reading,
// storing and deleting records; all its index work uses key number 0.
//
// Record n (n >= 1) of length L lies at byte (n - 1) * L of the .DAT file,
// which has no header; a new .DAT file is 512 zero bytes. Field f of a record
// occupies bytes field_bounds[f] up to field_bounds[f + 1].
//
// This is the chief header of the keyed record files.
#pragma once

#include <cstdint>

#include "files/blocks.h"
#include "files/index_node.h"

constexpr int index_count = 40;       // independent indexes in one .IDX file
constexpr int base_name_size = 30;    // base name: up to 29 characters
// A key buffer must hold the longest key and its terminator.
constexpr int key_buffer_size = max_key_length + 1;

struct KeyedFile {
  char base_name[base_name_size] = {};
  int16_t data_handle = -1;
  int16_t index_handle = -1;
  int16_t roots[index_count] = {};
  bool header_loaded = false;
  // The current leaf of the last descent or walk, the position in it, and the
  // search path (block and position per level from the root, index 0).
  uint8_t node[block_size] = {};
  int16_t position = 0;
  int16_t depth = 0;
  int16_t path_blocks[max_depth] = {};
  int16_t path_positions[max_depth] = {};
};

// The one open pair.
extern KeyedFile keyed_file;

// Runs one operation on `keyed_file`:
//   "O" open base name `key` (.DAT then .IDX, each created as 512 zero bytes
//       when missing, mode 0644) and load and stamp the .IDX header -> the
//       .DAT handle, negative when it can be neither opened nor created
//   "C" close both files -> 0
//   "F" "L" "N" "P" first, last, next, previous key -> its record number,
//       with the key copied into `key` and the fields gathered; 0 at the ends
//       of the index, the buffers then untouched
//   "G" get the record of `key` -> 1 found (fields gathered), 0 absent
//   "S" store the fields under `key` -> 1 key present (only the listed fields
//       rewritten), 0 added (a new zero record), -1 not stored because the
//       index or the record numbers are full, the index is damaged or the
//       key is over 228 bytes; an empty key stores nothing
//   "D" delete `key` and free its record -> 1 removed, 0 absent, -1 not done
//       (index full or damaged)
// Store and Delete close both files and open them again, without loading
// the header again.
// Any other letter does nothing and returns 0. Field buffer i (i = 1 ... n)
// receives or supplies field field_map[i]; gather writes the field and a zero
// byte, so the buffer holds the field's width plus one; scatter copies the
// buffer's text up to its terminator and fills the rest of the field with
// zero bytes. Fields that do not lie within the record are skipped; a record
// length outside 1 ... 512 moves no record bytes.
// requires: `key` holds a terminated text and has room for key_buffer_size
// bytes (the walks copy keys of up to 228 bytes into it); field_map and
// field_buffers have entries 1 ... n, field_bounds every entry they name.
int16_t keyed_op(const char* operation, char* key, int16_t n, char* const* field_buffers,
                 const int16_t* field_bounds, const int16_t* field_map, int16_t record_length);
