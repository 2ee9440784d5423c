// Search and the walks in key order over the B+-tree of an .IDX file (the
// tree's invariants: index_file.h). Every block is checked before it is
// used, and a walk moves only to a neighbour leaf that links back and whose
// keys continue the order, so a damaged file gives "absent" or the end of
// the index and never a loop.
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
