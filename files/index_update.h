// Insert and delete in the B+-tree of an .IDX file (the tree's invariants:
// index_file.h). A change that would take the tree past 10 levels or 32767
// blocks, or that meets a damaged block, is refused and writes nothing.
#pragma once

#include <cstdint>

#include "files/keyed_file.h"

// Whether `key` could be inserted now: 1 it is present (its record in
// `record`), 0 it would be added, -1 it cannot be (the tree would pass 10
// levels or 32767 blocks, or the index is damaged).
int16_t index_insert_check(KeyedFile& file, const char* key, int16_t key_number, int16_t& record);
// Adds `key` with `record` unless present: 1 present (nothing changed), 0
// added, -1 not added (as above).
int16_t index_insert(KeyedFile& file, const char* key, int16_t record, int16_t key_number);
// Removes `key`: 1 removed (its record in `record`), 0 absent, -1 not done
// (the tree would pass its limits, or the index is damaged).
int16_t index_delete(KeyedFile& file, const char* key, int16_t key_number, int16_t& record);
