// One node of an .IDX B+-tree: a 512-byte block, words low byte first.
//
//   offset 0        kind: 0 leaf, 1 interior
//   offset i        boundary byte b[i], i = 1 ... count + 1: key i occupies
//                   node bytes 255 + b[i] up to 255 + b[i + 1]; b[1] = 1
//   offset 84 + 2j  pointer j, j = 0 ... count. Leaf: pointer i is the record
//                   of key i, pointer 0 repeats the right link. Interior:
//                   pointer 0 the child below key 1, pointer i the child
//                   from key i up to key i + 1
//   offset 249      count of keys
//   offset 250      left link, 252 parent link, 254 right link (0 = none)
//   offset 256      key area: the keys back to back, ascending, without
//                   terminators
//
// Keys are 1 to 228 bytes without a zero byte and compare as terminated
// byte strings (unsigned bytes, a proper prefix first). A node holds at most
// 81 keys and 228 key bytes. An empty leaf has count 0 and boundary bytes 0.
#pragma once

#include <cstdint>

constexpr int node_max_keys = 81;
constexpr int node_max_key_bytes = 228;
constexpr int max_key_length = 228;
constexpr int max_depth = 10;  // levels of a tree
constexpr uint8_t node_leaf = 0;
constexpr uint8_t node_interior = 1;

constexpr int node_kind_offset = 0;
constexpr int node_pointer_offset = 84;
constexpr int node_count_offset = 249;
constexpr int node_left_offset = 250;
constexpr int node_parent_offset = 252;
constexpr int node_right_offset = 254;
constexpr int node_key_area = 256;

inline int node_kind(const uint8_t* node) { return node[node_kind_offset]; }
inline int node_count(const uint8_t* node) { return node[node_count_offset]; }
// b[count + 1] - 1: key bytes in use (0 for an empty node).
int node_key_bytes(const uint8_t* node);
int16_t node_pointer(const uint8_t* node, int j);
void set_node_pointer(uint8_t* node, int j, int16_t value);
int16_t node_link(const uint8_t* node, int offset);  // node_left_offset, ...
void set_node_link(uint8_t* node, int offset, int16_t value);

int node_key_length(const uint8_t* node, int i);
const uint8_t* node_key(const uint8_t* node, int i);
// Copies key i with a terminator; requires room for max_key_length + 1.
void copy_node_key(const uint8_t* node, int i, char* out);
// Sign of key i minus `key` (a terminated text).
int compare_node_key(const uint8_t* node, int i, const char* key);
// Sign of a minus b for two keys given as bytes and lengths.
int compare_keys(const uint8_t* a, int a_length, const uint8_t* b, int b_length);

struct NodeSearch {
  int16_t found = 0;
  int16_t position = 1;  // the match, or the slot where the key would go
  int16_t pointer = 0;   // pointer of the match, else pointer position - 1
};
// Binary search of one node; an empty node gives position 1 and pointer 0.
// requires: a valid node.
NodeSearch node_search(const uint8_t* node, const char* key);

// True when a key of `length` bytes can be added without a split.
bool node_has_room(const uint8_t* node, int length);
// Adds `key` with `pointer` at `position` (1 ... count + 1). An empty node
// becomes a leaf holding just this key, all links 0.
// requires: node_has_room for the key.
void node_insert(uint8_t* node, int position, const char* key, int16_t pointer);

// Checks what a reader relies on: kind 0 or 1, count at most 81, boundary
// bytes rising from 1 to at most 229, keys ascending without zero bytes,
// links 0 or a block from 2 to `last_block`, interior nodes with at least
// one key and every pointer a block from 2 to `last_block`.
bool node_is_valid(const uint8_t* node, int last_block);
