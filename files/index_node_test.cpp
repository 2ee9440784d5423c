/*
 * Checks the functions that read and edit one 512-byte index node, using buffers in memory with no
 * file behind them. The helper node_of lays out kind, boundaries, key bytes and count by hand, so
 * the expected layout does not depend on node_insert, and keys_of reads the keys back for
 * comparison. The cases cover search, insertion, the room limits and validity, the last by
 * damaging a sound node one byte at a time.
 */
#include "files/index_node.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A node holding `keys` in that order, pointer i = 10 * i.
std::vector<uint8_t> node_of(const std::vector<std::string>& keys, uint8_t kind = node_leaf) {
  std::vector<uint8_t> node(512, 0);
  node[0] = kind;
  // Boundaries count from 1, and a key starts at byte 255 plus its boundary. For "B", "DD", "F"
  // they are 1, 2, 4 and 5, which puts the keys at bytes 256, 257 and 259.
  int end = 1;
  for (size_t i = 0; i < keys.size(); ++i) {
    node[i + 1] = static_cast<uint8_t>(end);
    std::memcpy(node.data() + 255 + end, keys[i].data(), keys[i].size());
    end += static_cast<int>(keys[i].size());
    set_node_pointer(node.data(), static_cast<int>(i + 1), static_cast<int16_t>(10 * (i + 1)));
  }
  if (!keys.empty()) node[keys.size() + 1] = static_cast<uint8_t>(end);
  node[249] = static_cast<uint8_t>(keys.size());
  if (kind == node_interior) set_node_pointer(node.data(), 0, 5);
  return node;
}

std::vector<std::string> keys_of(const std::vector<uint8_t>& node) {
  std::vector<std::string> keys;
  for (int i = 1; i <= node_count(node.data()); ++i) {
    char key[max_key_length + 1];
    copy_node_key(node.data(), i, key);
    keys.push_back(key);
  }
  return keys;
}

struct SearchCase {
  const char* key;
  int16_t found, position, pointer;
};

TEST(NodeSearch, GivesTheMatchOrTheSlotAndThePointerLeftOfIt) {
  std::vector<uint8_t> node = node_of({"B", "D", "DA", "F"}, node_interior);
  // An absent key reports the slot it would take and the pointer of the key before it: "C" belongs
  // at slot 2 and gives 10, the pointer of "B". Nothing precedes "A", so it gives pointer 0, which
  // is 5.
  const SearchCase cases[] = {
      {"A", 0, 1, 5},  {"B", 1, 1, 10}, {"C", 0, 2, 10}, {"D", 1, 2, 20},  {"D\x01", 0, 3, 20},
      {"DA", 1, 3, 30}, {"E", 0, 4, 30}, {"F", 1, 4, 40}, {"\xFF", 0, 5, 40},  // bytes compare unsigned
  };
  for (const SearchCase& c : cases) {
    NodeSearch s = node_search(node.data(), c.key);
    EXPECT_EQ(s.found, c.found) << c.key;
    EXPECT_EQ(s.position, c.position) << c.key;
    EXPECT_EQ(s.pointer, c.pointer) << c.key;
  }
  std::vector<uint8_t> empty(512, 0);
  NodeSearch s = node_search(empty.data(), "X");
  EXPECT_EQ(s.found, 0);
  EXPECT_EQ(s.position, 1);
  EXPECT_EQ(s.pointer, 0);
}

TEST(NodeInsert, ShiftsBoundariesPointersAndKeys) {
  std::vector<uint8_t> node = node_of({"B", "DD", "F"});
  node_insert(node.data(), 2, "CCC", 99);
  EXPECT_EQ(keys_of(node), (std::vector<std::string>{"B", "CCC", "DD", "F"}));
  // Three bytes go in at boundary 2, so the later boundaries grow by 3: 4 and 5 become 7 and 8.
  const uint8_t boundaries[] = {1, 2, 5, 7, 8};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(node[i + 1], boundaries[i]);
  EXPECT_EQ(node_pointer(node.data(), 2), 99);
  EXPECT_EQ(node_pointer(node.data(), 3), 20);
  EXPECT_EQ(node_pointer(node.data(), 4), 30);
  EXPECT_EQ(node_count(node.data()), 4);
  node_insert(node.data(), 5, "G", 7);  // after the last key
  EXPECT_EQ(keys_of(node).back(), "G");
  node_insert(node.data(), 1, "A", 6);
  EXPECT_EQ(keys_of(node).front(), "A");
  EXPECT_TRUE(node_is_valid(node.data(), 100));
}

TEST(NodeInsert, AnEmptyNodeBecomesALeafWithOneKey) {
  std::vector<uint8_t> node(512, 0xAA);  // whatever the first 256 bytes held
  node[249] = 0;
  node_insert(node.data(), 1, "IBM", 1);
  EXPECT_EQ(node[0], node_leaf);
  EXPECT_EQ(node[1], 1);
  EXPECT_EQ(node[2], 4);
  // The boundary after the end of the only key must be cleared, not left at 0xAA.
  EXPECT_EQ(node[3], 0);
  EXPECT_EQ(node_count(node.data()), 1);
  EXPECT_EQ(node_pointer(node.data(), 0), 0);
  EXPECT_EQ(node_pointer(node.data(), 1), 1);
  for (int offset : {node_left_offset, node_parent_offset, node_right_offset}) EXPECT_EQ(node_link(node.data(), offset), 0);
  EXPECT_EQ(keys_of(node), std::vector<std::string>{"IBM"});
}

TEST(NodeRoom, EightyKeysTakeOneMoreAndEightyOneNone) {
  std::vector<std::string> keys;
  for (int i = 0; i < 80; ++i) keys.push_back(std::string(1, static_cast<char>('!' + i)));
  std::vector<uint8_t> node = node_of(keys);
  EXPECT_TRUE(node_has_room(node.data(), 1));
  EXPECT_TRUE(node_has_room(node.data(), 148));   // 80 + 148 = 228 bytes
  EXPECT_FALSE(node_has_room(node.data(), 149));
  // At 81 keys the count is the limit, though only 81 of the 228 key bytes are used.
  keys.push_back("~");
  node = node_of(keys);
  EXPECT_FALSE(node_has_room(node.data(), 1));
  std::vector<uint8_t> empty(512, 0);
  EXPECT_TRUE(node_has_room(empty.data(), 228));
}

struct Damage {
  const char* what;
  int offset;
  uint8_t value;
};

TEST(NodeValidity, RefusesWhatAReaderCannotTrust) {
  // The boundaries are 1, 3, 5 and 7, and the pointers 5, 10, 20, 30 and the link 9 stay within
  // last block 40, so the one changed byte is what gets each copy refused.
  std::vector<uint8_t> sound = node_of({"AB", "CD", "EF"}, node_interior);
  set_node_link(sound.data(), node_right_offset, 9);
  ASSERT_TRUE(node_is_valid(sound.data(), 40));
  // Pointer i sits at byte 84 + 2 * i, low byte first, so one byte is enough to turn pointer 2
  // from 20 into 41.
  const Damage damages[] = {
      {"kind 2", 0, 2},
      {"count over 81", 249, 82},
      {"first boundary not 1", 1, 2},
      {"boundaries out of order", 3, 2},
      {"boundary equal", 3, 3},
      {"key bytes past 229", 4, 230},
      {"zero byte in a key", 258, 0},
      {"keys out of order", 256, 'Z'},
      {"pointer 0 is block 0", 84, 0},
      {"pointer to block 1", 86, 1},
      {"pointer past the file", 88, 41},
      {"link past the file", 254, 41},
      {"link to block 1", 250, 1},
      {"interior without keys", 249, 0},
  };
  for (const Damage& d : damages) {
    std::vector<uint8_t> node = sound;
    node[d.offset] = d.value;
    EXPECT_FALSE(node_is_valid(node.data(), 40)) << d.what;
  }
  std::vector<uint8_t> empty_leaf(512, 0);
  EXPECT_TRUE(node_is_valid(empty_leaf.data(), 1));
  std::vector<uint8_t> leaf = node_of({"A"});
  set_node_pointer(leaf.data(), 1, -5);  // record numbers are not blocks
  EXPECT_TRUE(node_is_valid(leaf.data(), 2));
}

}  // namespace
