// The B+-tree of an .IDX file: search, the walks in key order, insert and
// delete, on the open pair's state. Block 1 is the header (index_header.h),
// the other blocks in use are nodes (index_node.h) or free.
//
// The tree keeps these invariants: node limits (81 keys, 228 key bytes);
// keys ascend within a node; every leaf at the same depth, at most 10
// levels; each level one chain in key order through the left and right
// links; parent links; a leaf's pointer 0 equal to its right link; each key
// of an interior node a copy of the first key below its pointer; no empty
// node but an empty root leaf. The right half of an interior split repeats
// the separator as its key 1, and its pointer 0 is a copy of the left half's
// pointer 0 that searches never follow.
//
// Every block is checked before it is used (node_is_valid, depth, the block
// within the file), and a walk only moves to a neighbour that links back and
// whose keys continue the order, so a damaged file gives "absent" or the end
// of the index and never a loop.
#pragma once

#include <cstdint>

#include "files/keyed_file.h"

struct IndexSearch {
  int16_t found = 0;
  int16_t record = 0;    // of the match
  int16_t leaf = 0;      // block of the leaf reached
  int16_t position = 1;  // the match, or the slot where the key would go
  int16_t depth = 0;     // levels below the root
  bool damaged = false;  // the descent met a block that is not a valid node
};

struct IndexEntry {
  char key[key_buffer_size] = {};
  int16_t record = 0;
};

// Descends to the leaf for `key`, making an empty root leaf when the index
// has none. The leaf is left in file.node, the path in file.path_blocks and
// file.path_positions. Returns the found flag.
int16_t index_search(KeyedFile& file, const char* key, int16_t key_number, IndexSearch& result);

// Empties the node buffer: Next and Previous report the end until the next
// First, Last or search.
void drop_current_leaf(KeyedFile& file);

// Return 1 with the entry, or 0 at the end (First and Last: empty index).
// Last on an empty root leaf gives 1 with an empty key and record 0.
int16_t index_first(KeyedFile& file, int16_t key_number, IndexEntry& entry);
int16_t index_last(KeyedFile& file, int16_t key_number, IndexEntry& entry);
int16_t index_next(KeyedFile& file, IndexEntry& entry);
int16_t index_previous(KeyedFile& file, IndexEntry& entry);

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
