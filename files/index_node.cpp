/*
 * Reads, searches, extends and checks a single tree node in the caller's 512-byte buffer, without
 * touching a file. Key positions and lengths all come from the boundary bytes, so a node from disk
 * has to pass node_is_valid before the other functions use it. An insert needs node_has_room first
 * and takes its position from node_search.
 */
#include "files/index_node.h"

#include <cassert>
#include <cstring>
#include <initializer_list>

#include "files/blocks.h"

// An empty node has boundary byte 0, which would give -1 without the test. Keys "AB" and "C" have
// boundaries 1, 3, 4 and so use 3 bytes.
int node_key_bytes(const uint8_t* node) {
  int count = node_count(node);
  return count == 0 ? 0 : node[count + 1] - 1;
}

int16_t node_pointer(const uint8_t* node, int j) { return get_u16(node, node_pointer_offset + 2 * j); }

void set_node_pointer(uint8_t* node, int j, int16_t value) { put_s16(node, node_pointer_offset + 2 * j, value); }

int16_t node_link(const uint8_t* node, int offset) { return get_u16(node, offset); }

void set_node_link(uint8_t* node, int offset, int16_t value) { put_s16(node, offset, value); }

int node_key_length(const uint8_t* node, int i) { return node[i + 1] - node[i]; }

const uint8_t* node_key(const uint8_t* node, int i) { return node + 255 + node[i]; }

void copy_node_key(const uint8_t* node, int i, char* out) {
  int length = node_key_length(node, i);
  std::memcpy(out, node_key(node, i), length);
  out[length] = 0;
}

int compare_keys(const uint8_t* a, int a_length, const uint8_t* b, int b_length) {
  int shorter = a_length < b_length ? a_length : b_length;
  int order = std::memcmp(a, b, shorter);
  if (order != 0) return order < 0 ? -1 : 1;
  return a_length == b_length ? 0 : a_length < b_length ? -1 : 1;
}

// The end of the node's key reads as a zero byte, matching the terminator of `key`. The loop
// therefore stops at the end of the shorter key at the latest, and "AB" sorts before "ABC" as in
// compare_keys.
int compare_node_key(const uint8_t* node, int i, const char* key) {
  const uint8_t* bytes = node_key(node, i);
  int length = node_key_length(node, i);
  for (int j = 0;; ++j) {
    int a = j < length ? bytes[j] : 0;
    int b = static_cast<uint8_t>(key[j]);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
}

NodeSearch node_search(const uint8_t* node, const char* key) {
  assert(node_is_valid(node, INT16_MAX));
  NodeSearch result;
  int lo = 1;
  int hi = node_count(node);
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    int order = compare_node_key(node, mid, key);
    if (order == 0) {
      result.found = 1;
      result.position = static_cast<int16_t>(mid);
      result.pointer = node_pointer(node, mid);
      return result;
    }
    if (order > 0) {
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  // Here `lo` is the first key above `key`. With keys B and D, a search for C ends at position 2
  // with pointer 1, the child that covers B up to D.
  result.position = static_cast<int16_t>(lo);
  result.pointer = node_count(node) == 0 ? 0 : node_pointer(node, lo - 1);
  return result;
}

bool node_has_room(const uint8_t* node, int length) {
  int count = node_count(node);
  // `end` is one more than the bytes in use. With 200 bytes used it is 201, so a key of 28 fits
  // (229) and one of 29 does not. At 81 keys the 250 rules out every length.
  int end = count > 80 ? 250 : count == 0 ? 0 : node[count + 1];
  return length + end < 230;
}

void node_insert(uint8_t* node, int position, const char* key, int16_t pointer) {
  int length = static_cast<int>(std::strlen(key));
  int count = node_count(node);
  assert(node_has_room(node, length) && position >= 1 && position <= count + 1);
  if (count == 0) {
    std::memset(node, 0, node_key_area);
    node[1] = 1;
    node[2] = static_cast<uint8_t>(length + 1);
    node[node_count_offset] = 1;
    set_node_pointer(node, 1, pointer);
    std::memcpy(node + node_key_area, key, length);
    return;
  }
  uint8_t* start = node + 255 + node[position];
  std::memmove(start + length, start, node[count + 1] - node[position]);
  std::memcpy(start, key, length);
  // Both loops run downwards so that each step reads a value not yet overwritten. Inserting "BB"
  // at position 2 between "A" and "C" turns boundaries 1, 2, 3 into 1, 2, 4, 5. The key bytes had
  // to move first, as their old extent is read from these boundaries.
  for (int i = count + 2; i > position; --i) node[i] = static_cast<uint8_t>(node[i - 1] + length);
  for (int j = count; j >= position; --j) set_node_pointer(node, j + 1, node_pointer(node, j));
  set_node_pointer(node, position, pointer);
  node[node_count_offset] = static_cast<uint8_t>(count + 1);
}

namespace {

bool block_in_file(int16_t block, int last_block) { return block >= 2 && block <= last_block; }

bool link_in_file(int16_t block, int last_block) { return block == 0 || block_in_file(block, last_block); }

}  // namespace

bool node_is_valid(const uint8_t* node, int last_block) {
  int kind = node_kind(node);
  int count = node_count(node);
  if (kind > node_interior || count > node_max_keys) return false;
  if (kind == node_interior && count == 0) return false;
  for (int offset : {node_left_offset, node_parent_offset, node_right_offset})
    if (!link_in_file(node_link(node, offset), last_block)) return false;
  if (count > 0) {
    if (node[1] != 1 || node[count + 1] > node_max_key_bytes + 1) return false;
    for (int i = 1; i <= count; ++i) {
      // Tested before key i is read, since a falling boundary would give a negative length. Even a
      // boundary of 255 ends the key at offset 509, inside the block.
      if (node[i + 1] <= node[i]) return false;
      if (std::memchr(node_key(node, i), 0, node_key_length(node, i))) return false;
      if (i > 1 && compare_keys(node_key(node, i - 1), node_key_length(node, i - 1), node_key(node, i),
                                node_key_length(node, i)) >= 0)
        return false;
    }
  }
  // A leaf's pointers from 1 on are record numbers, which `last_block` does not limit.
  if (kind == node_interior)
    for (int j = 0; j <= count; ++j)
      if (!block_in_file(node_pointer(node, j), last_block)) return false;
  return true;
}
