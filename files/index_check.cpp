/*
 * Reads an index through its handle, writes nothing, and gathers a text per problem, going on
 * wherever the rest can still be read. check_index takes the header's counters, walks each tree
 * that has a root, then follows the free chain. Within a tree, visit tests one block and passes it
 * to check_leaf or check_interior, and the latter calls visit again for the children. One Checker
 * carries the state: the map of blocks met runs on through the trees and the free chain, while
 * check_tree resets the per-tree fields. Sibling links are compared after a tree's walk, when the
 * order of each level is known.
 */
#include "files/index_check.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "files/blocks.h"
#include "files/index_header.h"
#include "files/index_node.h"
#include "platform/dos_files.h"
#include "platform/file_locks.h"

namespace {

using Key = std::string;

struct Links {
  int16_t left = 0, right = 0;
};

struct Checker {
  explicit Checker(int16_t handle) : handle(handle) {}
  int16_t handle;
  int last_block = 0;   // blocks the file holds
  int next_block = 0;   // next never-used block
  int next_record = 0;  // next never-used record
  std::vector<std::string> problems;
  // Indexed by block number and not reset between trees, so a block shared by two trees, or by a
  // tree and the free chain, is noticed.
  std::vector<bool> used = std::vector<bool>(max_block + 1);  // blocks met so far
  std::string index_name;

  // Per tree.
  std::vector<std::vector<int16_t>> levels;
  std::map<int16_t, Links> links;
  // Reset for each tree, because every index may point to the same record once.
  std::vector<bool> records = std::vector<bool>(max_block + 1);
  int leaf_depth = -1;

  void problem(const std::string& text) { problems.push_back(index_name + text); }
  void problem(int16_t block, const std::string& text) { problem("block " + std::to_string(block) + ": " + text); }
};

Key key_text(const uint8_t* node, int i) {
  return Key(reinterpret_cast<const char*>(node_key(node, i)), node_key_length(node, i));
}

// Block 1 is the header, so 2 is the lowest node. With last_block 9 and next_block 8, block 7
// passes and block 8 does not. A block that passes can also index `used`, since last_block is
// capped at max_block.
bool block_in_range(const Checker& c, int16_t block) { return block >= 2 && block <= c.last_block && block < c.next_block; }

// The node's layout; false when it cannot be read as a node at all.
bool check_layout(Checker& c, int16_t block, const uint8_t* node) {
  int kind = node_kind(node);
  int count = node_count(node);
  if (kind > node_interior) {
    c.problem(block, "node kind " + std::to_string(kind));
    return false;
  }
  if (count > node_max_keys) {
    c.problem(block, "count " + std::to_string(count) + " over 81");
    return false;
  }
  // Without keys there is no first boundary byte of 1 to ask for; visit expects 0 there instead.
  if (count == 0) return true;
  if (node[1] != 1) {
    c.problem(block, "first boundary byte " + std::to_string(node[1]));
    return false;
  }
  // The boundary bytes give where each key starts, counted from 1, and one past the last key: keys
  // of 3 and 5 bytes give 1, 4, 9. Equal neighbours would mean an empty key and are refused too.
  // This must hold before node_key and node_key_length are used below.
  for (int i = 1; i <= count; ++i) {
    if (node[i + 1] <= node[i]) {
      c.problem(block, "boundary bytes out of order at key " + std::to_string(i));
      return false;
    }
  }
  if (node[count + 1] > node_max_key_bytes + 1) {
    c.problem(block, "key bytes end at " + std::to_string(node[count + 1]) + ", over 229");
    return false;
  }
  // These problems leave the node readable, so they are noted and the walk still goes down through
  // it.
  for (int i = 1; i <= count; ++i) {
    if (std::memchr(node_key(node, i), 0, node_key_length(node, i)))
      c.problem(block, "zero byte in key " + std::to_string(i));
    if (i > 1 && key_text(node, i - 1) >= key_text(node, i))
      c.problem(block, "keys out of order at key " + std::to_string(i));
  }
  return true;
}

// An absent side sets no limit; a root is visited with neither.
struct Bounds {
  std::optional<Key> low;   // keys at or above
  std::optional<Key> high;  // keys below
};

std::optional<Key> visit(Checker& c, int16_t block, int depth, int16_t parent, const Bounds& bounds);

// The first leaf reached sets the depth that the later leaves of the tree are held to. An empty
// root leaf comes here as well, for the test of pointer 0.
void check_leaf(Checker& c, int16_t block, int depth, const uint8_t* node) {
  if (c.leaf_depth < 0) c.leaf_depth = depth;
  if (depth != c.leaf_depth)
    c.problem(block, "leaf at depth " + std::to_string(depth) + ", others at " + std::to_string(c.leaf_depth));
  if (node_pointer(node, 0) != node_link(node, node_right_offset))
    c.problem(block, "pointer 0 differs from the right link");
  for (int i = 1; i <= node_count(node); ++i) {
    int16_t record = node_pointer(node, i);
    if (record < 1 || record >= c.next_record)
      c.problem(block, "record " + std::to_string(record) + " of key " + std::to_string(i) + " outside 1 to " +
                           std::to_string(c.next_record - 1));
    else if (c.records[record])
      c.problem(block, "record " + std::to_string(record) + " used twice");
    else
      c.records[record] = true;
  }
}

// Visits the children of an interior node; returns the first key below it.
std::optional<Key> check_interior(Checker& c, int16_t block, int depth, const uint8_t* node, const Bounds& bounds) {
  int count = node_count(node);
  // When key 1 equals the low bound, no key could lie below pointer 0, which is then the copy left
  // by a split. It is not followed: its block belongs to the left half and would be reported as
  // used twice.
  bool repeat = bounds.low && key_text(node, 1) == *bounds.low;
  std::optional<Key> first;
  if (repeat && !(node_pointer(node, 0) >= 2 && node_pointer(node, 0) <= c.last_block))
    c.problem(block, "pointer 0 outside the file");
  if (!repeat) first = visit(c, node_pointer(node, 0), depth + 1, block, {bounds.low, key_text(node, 1)});
  // Child i holds the keys from key i up to but not including key i + 1, and the last child ends
  // at the parent's own bound. With keys D and K under the bounds A to T, the children cover A to
  // D, D to K and K to T.
  for (int i = 1; i <= count; ++i) {
    Bounds below{key_text(node, i), i < count ? std::optional<Key>(key_text(node, i + 1)) : bounds.high};
    std::optional<Key> least = visit(c, node_pointer(node, i), depth + 1, block, below);
    // A child that gives no first key has already had its problem noted.
    if (least && *least != key_text(node, i))
      c.problem(block, "key " + std::to_string(i) + " is not the first key below its pointer");
    if (repeat && i == 1) first = least;
  }
  return first;
}

std::optional<Key> visit(Checker& c, int16_t block, int depth, int16_t parent, const Bounds& bounds) {
  // The root is at depth 0, so a depth equal to max_depth is one level too many. This also limits
  // the recursion.
  if (depth >= max_depth) {
    c.problem(block, "deeper than 10 levels");
    return std::nullopt;
  }
  if (!block_in_range(c, block)) {
    c.problem("pointer to block " + std::to_string(block) + " outside the blocks in use");
    return std::nullopt;
  }
  // Marking a block before going below it makes a pointer back to an ancestor end here instead of
  // looping.
  if (c.used[block]) {
    c.problem(block, "used twice");
    return std::nullopt;
  }
  c.used[block] = true;
  uint8_t node[block_size] = {};
  // The block lies within the file; what a read does not bring stays zero
  // and is checked as the node it then is.
  (void)read_block(c.handle, block, node);
  // A node left out here is missing from its level, so its neighbours may be reported for wrong
  // links as well.
  if (!check_layout(c, block, node)) return std::nullopt;
  c.links[block] = {node_link(node, node_left_offset), node_link(node, node_right_offset)};
  if (static_cast<int>(c.levels.size()) <= depth) c.levels.resize(depth + 1);
  // Children are visited from left to right, so each level fills in key order.
  c.levels[depth].push_back(block);
  if (node_link(node, node_parent_offset) != parent)
    c.problem(block, "parent link " + std::to_string(node_link(node, node_parent_offset)) + ", parent is " +
                         std::to_string(parent));
  int count = node_count(node);
  // Must return before the tests below, which read key 1.
  if (count == 0) {
    if (parent != 0 || node_kind(node) != node_leaf) c.problem(block, "empty node");
    if (node[1] != 0) c.problem(block, "empty leaf with boundary byte " + std::to_string(node[1]));
    if (node_kind(node) == node_leaf) check_leaf(c, block, depth, node);
    return std::nullopt;
  }
  if ((bounds.low && key_text(node, 1) < *bounds.low) || (bounds.high && key_text(node, count) >= *bounds.high))
    c.problem(block, "keys outside the range its parents give");
  if (node_kind(node) == node_leaf) {
    check_leaf(c, block, depth, node);
    return key_text(node, 1);
  }
  return check_interior(c, block, depth, node, bounds);
}

// Compares the stored links with the order the walk found; 0 marks either end. In a level 5, 9, 7,
// block 9 must have left link 5 and right link 7.
void check_level_links(Checker& c) {
  for (size_t depth = 0; depth < c.levels.size(); ++depth) {
    const std::vector<int16_t>& level = c.levels[depth];
    for (size_t i = 0; i < level.size(); ++i) {
      int16_t left = i == 0 ? 0 : level[i - 1];
      int16_t right = i + 1 == level.size() ? 0 : level[i + 1];
      const Links& links = c.links[level[i]];
      if (links.left != left)
        c.problem(level[i], "left link " + std::to_string(links.left) + ", left neighbour is " + std::to_string(left));
      if (links.right != right)
        c.problem(level[i],
                  "right link " + std::to_string(links.right) + ", right neighbour is " + std::to_string(right));
    }
  }
}

void check_tree(Checker& c, int key_number, int16_t root) {
  c.index_name = "index " + std::to_string(key_number) + ": ";
  c.levels.clear();
  c.links.clear();
  c.records.assign(max_block + 1, false);
  c.leaf_depth = -1;
  visit(c, root, 0, 0, {});
  check_level_links(c);
}

void check_free_chain(Checker& c, int16_t head) {
  c.index_name.clear();
  // Each block is marked as it is met, so a cycle ends at the test of `used`.
  for (int16_t block = head; block != 0;) {
    if (!block_in_range(c, block)) {
      c.problem("free chain: block " + std::to_string(block) + " outside the blocks in use");
      return;
    }
    if (c.used[block]) {
      c.problem("free chain: block " + std::to_string(block) + " already in use or on the chain");
      return;
    }
    c.used[block] = true;
    uint8_t bytes[block_size] = {};
    // What a read does not bring stays zero, as a free block is.
    (void)read_block(c.handle, block, bytes);
    // The first two bytes hold the number of the next free block. Other bytes that are not zero
    // are reported, but the chain is still followed.
    for (int i = 2; i < block_size; ++i) {
      if (bytes[i]) {
        c.problem("free chain: block " + std::to_string(block) + " is not zero");
        break;
      }
    }
    block = get_u16(bytes, 0);
  }
}

}  // namespace

std::vector<std::string> check_index(int16_t handle) {
  Checker c(handle);
  uint8_t header[block_size] = {};
  int32_t size = dos_seek(handle, 0, DosSeek::from_end);
  if (size < block_size || read_block(handle, 1, header) != block_size) {
    c.problem("no header block");
    return c.problems;
  }
  if (std::memcmp(header + header_signature, index_signature, sizeof index_signature) != 0) {
    c.problem("no signature");
    return c.problems;
  }
  // A short block at the end counts as a block: 1025 bytes give 3.
  c.last_block = static_cast<int>(std::min<int32_t>((size + block_size - 1) / block_size, max_block));
  c.next_block = get_u16(header, header_next_block);
  c.next_record = get_u16(header, header_next_record);
  if (c.next_block < 2) c.problem("next never-used block " + std::to_string(c.next_block) + " below 2");
  if (c.next_record < 1) c.problem("next never-used record " + std::to_string(c.next_record) + " below 1");
  if (c.last_block >= c.next_block && c.next_block >= 2)
    c.problem("the file holds " + std::to_string(c.last_block) + " blocks, the next never-used is " +
              std::to_string(c.next_block));
  if (get_u16(header, header_free_record) < 0) c.problem("free record chain head negative");
  for (int k = 0; k < index_count; ++k) {
    int16_t root = get_u16(header, header_roots + 2 * k);
    if (root != 0) check_tree(c, k, root);
  }
  // Comes after the trees, so a block both in a tree and on the chain is reported as a fault of
  // the chain.
  check_free_chain(c, get_u16(header, header_free_block));
  return c.problems;
}

// A file that cannot be opened or locked also gives a text, so an empty list means that the check
// was really made.
std::vector<std::string> check_index_file(const char* dos_name) {
  int16_t handle = dos_open(dos_name, DosAccess::read_only);
  if (handle < 0) return {std::string("cannot open ") + dos_name};
  if (!lock_file(handle, FileLock::shared, keyed_file.lock_wait)) {
    // The holder is asked for while the handle is still open.
    std::string holder = lock_holder_text(lock_holder(handle));
    dos_close(handle);
    return {"locked by " + holder + ", which is changing it; not checked"};
  }
  std::vector<std::string> problems = check_index(handle);
  dos_close(handle);
  return problems;
}
