/*
 * Descends from an index root to a leaf and then moves from leaf to leaf along their links.
 * Search, First and Last share one descent and differ in how they choose the pointer to follow. It
 * leaves the leaf, the position and the path in the KeyedFile, and Next and Previous carry on from
 * that state, so one of the three has to come first. A failed descent empties the shared leaf.
 */
#include "files/index_search.h"

#include <cstring>

#include "files/index_header.h"

namespace {

bool valid_key_number(int16_t key_number) { return key_number >= 0 && key_number < index_count; }

// Reads `block` into `node` when it is a valid node within the file.
bool read_node(const KeyedFile& file, int16_t block, int last_block, uint8_t* node) {
  // Zeroed here and again on failure, so a refused block leaves a node without keys or links, not
  // partial bytes.
  std::memset(node, 0, block_size);
  if (block < 2 || block > last_block) return false;
  if (read_block(file.index_handle, block, node) < 0 || !node_is_valid(node, last_block)) {
    std::memset(node, 0, block_size);
    return false;
  }
  return true;
}

// Descends from the root of `key_number`, following in each interior node
// the pointer that `choose` gives, and leaves the leaf in file.node with the
// position `choose` gives there. False when the index has no root or a
// block on the way is not a valid node.
template <typename Choose>
bool descend(KeyedFile& file, int16_t key_number, Choose choose) {
  if (!valid_key_number(key_number) || file.roots[key_number] == 0) {
    drop_current_leaf(file);
    return false;
  }
  int last_block = index_last_block(file);
  int16_t block = file.roots[key_number];
  // The bound on levels ends the descent even where the pointers of a damaged file lead round in a
  // circle.
  for (int depth = 0; depth < max_depth; ++depth) {
    if (!read_node(file, block, last_block, file.node)) break;
    NodeSearch step = choose(file.node);
    file.path_blocks[depth] = block;
    file.path_positions[depth] = step.position;
    file.depth = static_cast<int16_t>(depth);
    if (node_kind(file.node) == node_leaf) {
      file.position = step.position;
      return true;
    }
    block = step.pointer;
  }
  drop_current_leaf(file);
  return false;
}

int16_t leaf_block(const KeyedFile& file) { return file.path_blocks[file.depth]; }

int16_t entry_at(const KeyedFile& file, IndexEntry& entry) {
  copy_node_key(file.node, file.position, entry.key);
  entry.record = node_pointer(file.node, file.position);
  return 1;
}

// Moves to the neighbour leaf at `link_offset` when it is a valid leaf with
// keys that links back (`back_offset`) and whose keys continue the order.
bool step_to_neighbour(KeyedFile& file, int link_offset, int back_offset) {
  int16_t here = leaf_block(file);
  int16_t there = node_link(file.node, link_offset);
  if (there == 0) return false;
  // A separate buffer, so that a refused neighbour leaves the current leaf in file.node untouched.
  uint8_t next[block_size];
  if (!read_node(file, there, index_last_block(file), next)) return false;
  int count = node_count(next);
  if (node_kind(next) != node_leaf || count == 0 || node_link(next, back_offset) != here) return false;
  int here_count = node_count(file.node);
  // Keys must strictly continue the order across the link: with "D" last here, a right neighbour
  // starting with "C" or another "D" ends the walk. A leaf without keys gives nothing to compare,
  // so only the back link counts.
  if (here_count > 0) {
    bool rightwards = link_offset == node_right_offset;
    int order = rightwards ? compare_keys(node_key(next, 1), node_key_length(next, 1), node_key(file.node, here_count),
                                          node_key_length(file.node, here_count))
                           : compare_keys(node_key(file.node, 1), node_key_length(file.node, 1),
                                          node_key(next, count), node_key_length(next, count));
    if (order <= 0) return false;
  }
  std::memcpy(file.node, next, block_size);
  // Only the leaf's block is updated; the path above it and path_positions still describe the last
  // descent.
  file.path_blocks[file.depth] = there;
  return true;
}

}  // namespace

void drop_current_leaf(KeyedFile& file) {
  // A zeroed node has no keys and no links, so step_to_neighbour stops at once.
  std::memset(file.node, 0, block_size);
  file.position = 1;
  file.depth = 0;
  file.path_blocks[0] = 0;
}

int16_t index_search(KeyedFile& file, const char* key, int16_t key_number, IndexSearch& result) {
  result = IndexSearch{};
  if (valid_key_number(key_number) && file.roots[key_number] == 0) {
    // When no block can be had the root stays 0, the descent fails and the result is marked
    // damaged.
    int16_t root = alloc_index_block(file);
    if (root != 0) set_index_root(file, key_number, root);
  }
  NodeSearch last;
  // Each level overwrites last, so the leaf's result is what remains; a match in an interior node
  // does not end the search.
  bool reached = descend(file, key_number, [&](const uint8_t* node) { return last = node_search(node, key); });
  if (!reached) {
    result.damaged = true;
    return 0;
  }
  result.found = last.found;
  // Without a match last.pointer belongs to the entry before the slot, so it must not be given out
  // as the record.
  result.record = last.found ? last.pointer : 0;
  result.leaf = leaf_block(file);
  result.position = last.position;
  result.depth = file.depth;
  return result.found;
}

int16_t index_first(KeyedFile& file, int16_t key_number, IndexEntry& entry) {
  bool reached = descend(file, key_number, [](const uint8_t* node) {
    NodeSearch step;
    step.pointer = node_pointer(node, 0);
    return step;
  });
  if (!reached || node_count(file.node) == 0) return 0;
  return entry_at(file, entry);
}

int16_t index_last(KeyedFile& file, int16_t key_number, IndexEntry& entry) {
  bool reached = descend(file, key_number, [](const uint8_t* node) {
    NodeSearch step;
    step.position = static_cast<int16_t>(node_count(node));
    step.pointer = node_pointer(node, node_count(node));
    return step;
  });
  if (!reached) return 0;
  if (node_count(file.node) == 0) {
    entry.key[0] = 0;
    entry.record = 0;
    return 1;
  }
  return entry_at(file, entry);
}

int16_t index_next(KeyedFile& file, IndexEntry& entry) {
  int count = node_count(file.node);
  if (file.position < 0) file.position = 0;
  if (file.position + 1 > count) {
    // Stands for the neighbour's first key. It is set before the step, so it stays 1 when the step
    // is refused too.
    file.position = 1;
    if (!step_to_neighbour(file, node_right_offset, node_left_offset)) return 0;
  } else {
    ++file.position;
  }
  return entry_at(file, entry);
}

int16_t index_previous(KeyedFile& file, IndexEntry& entry) {
  int count = node_count(file.node);
  // The slot count + 1 is where a search for a key above the whole leaf ends: with 4 keys that is
  // position 5, and Previous then gives key 4.
  if (file.position > count + 1) file.position = static_cast<int16_t>(count + 1);
  if (file.position - 1 >= 1) {
    --file.position;
  } else {
    if (!step_to_neighbour(file, node_left_offset, node_right_offset)) return 0;
    file.position = static_cast<int16_t>(node_count(file.node));
  }
  return entry_at(file, entry);
}
