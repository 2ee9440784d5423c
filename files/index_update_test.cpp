// Insert with its splits, delete with its merges, and the limits of the tree,
// through keyed_op, with the invariant checker after the changes.
#include "files/index_file.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "files/keyed_test_support.h"

namespace {

class IndexUpdate : public KeyedFiles {
 protected:
  void SetUp() override {
    KeyedFiles::SetUp();
    open();
  }
  static std::string eight(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%07d", n);
    return text;
  }
  std::vector<std::string> node_keys(int n) {
    std::vector<uint8_t> node = block("LIST.IDX", n);
    std::vector<std::string> keys;
    for (int i = 1; i <= node[249]; ++i)
      keys.emplace_back(node.begin() + 255 + node[i], node.begin() + 255 + node[i + 1]);
    return keys;
  }
  int root() { return word(block("LIST.IDX", 1), 28); }
  // The keys of each leaf, leftmost first, along the right links.
  std::vector<std::vector<std::string>> leaves() {
    int n = root();
    for (std::vector<uint8_t> node = block("LIST.IDX", n); node[0] == 1; node = block("LIST.IDX", n)) n = word(node, 84);
    std::vector<std::vector<std::string>> result;
    for (; n != 0 && result.size() < 1000; n = word(block("LIST.IDX", n), 254)) result.push_back(node_keys(n));
    return result;
  }
  // Levels of the tree: pointer 0 followed down from the root.
  int levels() {
    int count = 1;
    for (std::vector<uint8_t> node = block("LIST.IDX", root()); node[0] == 1; ++count)
      node = block("LIST.IDX", word(node, 84));
    return count;
  }
  void expect_sound() {
    std::vector<std::string> found = problems();
    EXPECT_TRUE(found.empty()) << found.front();
  }
  std::vector<std::string> walked_keys(bool forward = true) {
    std::vector<std::string> keys;
    for (const auto& [k, r] : walk(forward)) keys.push_back(k);
    return keys;
  }
};

TEST_F(IndexUpdate, LeafOfEightByteKeysSplitsWithFifteenOnTheLeft) {
  for (int n = 1; n <= 28; ++n) ASSERT_EQ(store(eight(n)), 0);
  EXPECT_EQ(root(), 2);  // 28 keys, 224 bytes: still one leaf
  ASSERT_EQ(store(eight(29)), 0);
  std::vector<uint8_t> left = block("LIST.IDX", 2);
  std::vector<uint8_t> right = block("LIST.IDX", 3);
  std::vector<uint8_t> top = block("LIST.IDX", 4);
  EXPECT_EQ(root(), 4);
  EXPECT_EQ(word(block("LIST.IDX", 1), 18), 5);
  EXPECT_EQ(left[249], 15);
  EXPECT_EQ(node_keys(2).back(), eight(15));
  EXPECT_EQ(right[249], 14);
  EXPECT_EQ(node_keys(3).front(), eight(16));
  EXPECT_EQ(right[1], 1);
  EXPECT_EQ(right[15], 113);
  // Links: left <-> right, pointer 0 of a leaf repeats its right link.
  EXPECT_EQ(word(left, 254), 3);
  EXPECT_EQ(word(left, 84), 3);
  EXPECT_EQ(word(left, 250), 0);
  EXPECT_EQ(word(right, 250), 2);
  EXPECT_EQ(word(right, 254), 0);
  EXPECT_EQ(word(right, 84), 0);
  EXPECT_EQ(word(left, 252), 4);
  EXPECT_EQ(word(right, 252), 4);
  // The new root: one key, the separator, and two children.
  EXPECT_EQ(top[0], 1);
  EXPECT_EQ(top[249], 1);
  EXPECT_EQ(node_keys(4), std::vector<std::string>{eight(16)});
  EXPECT_EQ(word(top, 84), 2);
  EXPECT_EQ(word(top, 86), 3);
  EXPECT_EQ(word(top, 250), 0);
  EXPECT_EQ(word(top, 252), 0);
  EXPECT_EQ(word(top, 254), 0);
  expect_sound();
}

TEST_F(IndexUpdate, AnInteriorSplitRepeatsTheSeparatorInTheRightHalf) {
  int n = 1;
  for (; n <= 29; ++n) store(eight(n));
  int first_root = root();
  while (root() == first_root && n < 2000) store(eight(n++));
  int top = root();
  std::vector<uint8_t> top_node = block("LIST.IDX", top);
  int left = word(top_node, 84), right = word(top_node, 86);
  EXPECT_EQ(left, first_root);
  std::vector<uint8_t> x = block("LIST.IDX", left), nn = block("LIST.IDX", right);
  // The left half keeps the 15 separators that end by byte 120 of its key
  // area; the right half starts with the separator raised, its pointer 0 a
  // copy of the left half's.
  EXPECT_EQ(x[249], 15);
  EXPECT_EQ(node_keys(right).front(), node_keys(top).front());
  EXPECT_EQ(nn[249], 28 + 1 - 15);  // 28 separators and the new one
  EXPECT_EQ(word(nn, 84), word(x, 84));
  EXPECT_EQ(word(x, 254), right);
  EXPECT_EQ(word(nn, 250), left);
  for (int j = 1; j <= nn[249]; ++j) EXPECT_EQ(word(block("LIST.IDX", word(nn, 84 + 2 * j)), 252), right) << j;
  for (int j = 0; j <= x[249]; ++j) EXPECT_EQ(word(block("LIST.IDX", word(x, 84 + 2 * j)), 252), left) << j;
  expect_sound();
}

TEST_F(IndexUpdate, AKeyBelowTheSeparatorGoesToTheLeftHalf) {
  for (int n = 2; n <= 57; n += 2) store(eight(n));
  store(eight(1));
  EXPECT_EQ(node_keys(2).size(), 16u);
  EXPECT_EQ(node_keys(3).front(), eight(32));
  EXPECT_EQ(node_keys(4), std::vector<std::string>{eight(32)});
  expect_sound();
}

TEST_F(IndexUpdate, TheKeyCountForcesASplitOfShortKeys) {
  for (int c = 0; c < 81; ++c) ASSERT_EQ(store(std::string(1, static_cast<char>('!' + c))), 0);
  EXPECT_EQ(root(), 2);  // 81 keys of one byte fit one leaf
  EXPECT_EQ(block("LIST.IDX", 2)[249], 81);
  store("~");
  EXPECT_EQ(root(), 4);
  EXPECT_EQ(node_keys(2).size() + node_keys(3).size(), 82u);
  EXPECT_GE(node_keys(2).size(), 1u);
  EXPECT_EQ(node_keys(4).front(), node_keys(3).front());
  expect_sound();
}

TEST_F(IndexUpdate, NextAndPreviousCrossLeaves) {
  for (int n = 1; n <= 29; ++n) store(eight(n));
  EXPECT_EQ(op("G", eight(15)), 1);
  EXPECT_GT(op("N", ""), 0);
  EXPECT_EQ(key, eight(16));
  EXPECT_GT(op("P", ""), 0);
  EXPECT_EQ(key, eight(15));
  std::vector<std::string> all;
  for (int n = 1; n <= 29; ++n) all.push_back(eight(n));
  EXPECT_EQ(walked_keys(), all);
  std::reverse(all.begin(), all.end());
  EXPECT_EQ(walked_keys(false), all);
}

TEST_F(IndexUpdate, InsertingAPresentKeyChangesNothing) {
  for (int n = 1; n <= 40; ++n) store(eight(n));
  std::vector<uint8_t> before = file_bytes("LIST.IDX");
  EXPECT_EQ(index_insert(keyed_file, eight(7).c_str(), 99, 0), 1);
  EXPECT_EQ(file_bytes("LIST.IDX"), before);
}

TEST_F(IndexUpdate, ALongKeyBetweenTwoOthersSplitsTheLeafInThree) {
  std::string a(100, 'a'), b(228, 'b'), c(100, 'c');
  store(a);
  store(c);
  EXPECT_EQ(root(), 2);
  ASSERT_EQ(store(b), 0);
  // No two-way split fits: a, b and c each get a leaf, and the two long
  // separators need two interior levels.
  std::vector<std::vector<std::string>> expected = {{a}, {b}, {c}};
  EXPECT_EQ(leaves(), expected);
  EXPECT_EQ(levels(), 3);
  EXPECT_EQ(walked_keys(), (std::vector<std::string>{a, b, c}));
  expect_sound();
}

TEST_F(IndexUpdate, LongKeysGrowTheTreeUpToTenLevelsAndNoFurther) {
  auto long_key = [](int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d", n);
    return text + std::string(224, 'x');
  };
  std::vector<std::string> stored;
  int16_t result = 0;
  for (int n = 0; n < 5000 && result == 0; ++n) {
    result = store(long_key(n));
    if (result == 0) stored.push_back(long_key(n));
    if (n % 64 == 0) expect_sound();
  }
  ASSERT_EQ(result, -1);
  EXPECT_EQ(levels(), 10);
  expect_sound();
  std::vector<uint8_t> before = file_bytes("LIST.IDX");
  int next_record = word(block("LIST.IDX", 1), 22);
  EXPECT_EQ(store(long_key(stored.size())), -1);
  EXPECT_EQ(file_bytes("LIST.IDX"), before);  // a refused store changes nothing
  EXPECT_EQ(word(block("LIST.IDX", 1), 22), next_record);
  EXPECT_EQ(walked_keys(), stored);
  for (size_t i = 0; i < stored.size(); i += 37) EXPECT_EQ(op("G", stored[i]), 1);
  // Deleting makes room again, down to an empty root leaf.
  for (size_t i = 0; i < stored.size(); ++i) {
    ASSERT_EQ(op("D", stored[i]), 1) << i;
    if (i % 64 == 0) expect_sound();
  }
  expect_sound();
  EXPECT_EQ(levels(), 1);
  EXPECT_EQ(op("F", ""), 0);
}

TEST_F(IndexUpdate, DeletingKeyOneReplacesTheSeparator) {
  for (int n = 1; n <= 29; ++n) store(eight(n));
  EXPECT_EQ(op("D", eight(16)), 1);
  EXPECT_EQ(node_keys(4), std::vector<std::string>{eight(17)});
  expect_sound();
}

TEST_F(IndexUpdate, MergingIntoTheLeftNeighbourCollapsesTheRoot) {
  for (int n = 1; n <= 29; ++n) store(eight(n));
  // The right leaf holds 14 keys; at 9 (b = 73) it fits the left one (b = 121).
  for (int n = 29; n > 24; --n) {
    ASSERT_EQ(root(), 4) << n;
    ASSERT_EQ(op("D", eight(n)), 1);
    expect_sound();
  }
  EXPECT_EQ(root(), 2);
  std::vector<uint8_t> leaf = block("LIST.IDX", 2);
  EXPECT_EQ(leaf[249], 24);
  EXPECT_EQ(word(leaf, 252), 0);
  EXPECT_EQ(word(leaf, 254), 0);
  EXPECT_EQ(word(leaf, 84), 0);
  // Blocks 3 (the absorbed leaf) and 4 (the old root) went to the free chain.
  EXPECT_EQ(word(block("LIST.IDX", 1), 20), 4);
  EXPECT_EQ(word(block("LIST.IDX", 4), 0), 3);
  EXPECT_EQ(block("LIST.IDX", 3), std::vector<uint8_t>(512, 0));
  expect_sound();
  // The next split takes them back.
  for (int n = 25; n <= 29; ++n) store(eight(n));
  EXPECT_EQ(root(), 3);
  EXPECT_EQ(word(block("LIST.IDX", 1), 20), 0);
  expect_sound();
}

TEST_F(IndexUpdate, EmptiedLeavesLeaveTheTree) {
  for (int n = 1; n <= 200; ++n) store(eight(n));
  expect_sound();
  // The leftmost leaf emptied first, then leaves in the middle.
  for (int n = 1; n <= 30; ++n) {
    ASSERT_EQ(op("D", eight(n)), 1);
    expect_sound();
  }
  for (int n = 100; n <= 160; ++n) {
    ASSERT_EQ(op("D", eight(n)), 1);
    expect_sound();
  }
  std::vector<std::string> left;
  for (int n = 31; n <= 200; ++n)
    if (n < 100 || n > 160) left.push_back(eight(n));
  EXPECT_EQ(walked_keys(), left);
  for (const std::string& k : left) ASSERT_EQ(op("D", k), 1);
  expect_sound();
  EXPECT_EQ(levels(), 1);
  EXPECT_EQ(op("F", ""), 0);
}

TEST_F(IndexUpdate, ALongerFirstKeySplitsItsParent) {
  // Parents full of 8-byte separators; leaves whose first key is short and
  // whose second is long: deleting the first key puts the long one in its
  // parent, which no longer fits and splits.
  std::map<std::string, bool> model;
  for (int n = 1; n <= 400; ++n) {
    std::string k = eight(n * 10);
    store(k);
    model[k] = true;
  }
  for (int n = 1; n <= 400; n += 3) {
    std::string k = eight(n * 10).substr(0, 7) + std::string(150, 'x');
    store(k);
    model[k] = true;
  }
  expect_sound();
  for (int n = 1; n <= 400; ++n) {
    std::string k = eight(n * 10);
    int16_t result = op("D", k);
    ASSERT_GE(result, 0);
    if (result == 1) model.erase(k);
    std::vector<std::string> found = problems();
    ASSERT_TRUE(found.empty()) << "after deleting " << k << ": " << found.front();
  }
  std::vector<std::string> expected;
  for (const auto& [k, present] : model) expected.push_back(k);
  EXPECT_EQ(walked_keys(), expected);
}

}  // namespace

TEST_F(IndexUpdate, AFirstKeyPastByte128LeavesTheLeftHalfToTheNewKey) {
  // Key 1 ends past byte 128, so the left half keeps no old key; the new key
  // sorts below the separator and is the left half's only key.
  std::string b(150, 'm'), c(70, 'n'), k(10, 'a');
  store(b);
  store(c);
  ASSERT_EQ(store(k), 0);
  EXPECT_EQ(node_keys(2), std::vector<std::string>{k});
  EXPECT_EQ(node_keys(3), (std::vector<std::string>{b, c}));
  EXPECT_EQ(node_keys(4), std::vector<std::string>{b});
  expect_sound();
}

// 449 keys of 8 bytes in ascending order: 30 leaves (blocks 2, 3, 5 ... 32)
// of 15 keys and a last one of 14, under two parents: block 4 with leaves 1
// to 16 and block 33 (a right half whose key 1 repeats the root's key) with
// leaves 17 to 30, and the root, block 34.
class CousinMerge : public IndexUpdate {
 protected:
  void SetUp() override {
    IndexUpdate::SetUp();
    for (int n = 1; n <= 449; ++n) ASSERT_EQ(store(eight(n)), 0);
    ASSERT_EQ(root(), 34);
    ASSERT_EQ(node_keys(34), std::vector<std::string>{eight(241)});
    ASSERT_EQ(node_keys(18).back(), eight(240));  // leaf 16, the last under block 4
    ASSERT_EQ(node_keys(19).front(), eight(241));  // leaf 17, the first under block 33
  }
  std::vector<std::string> eights(int from, int to) {
    std::vector<std::string> keys;
    for (int n = from; n <= to; ++n) keys.push_back(eight(n));
    return keys;
  }
  // Leaf 17 (block 19) has gone, and with it its separator from block 33,
  // which then has 13 keys (b = 105) and goes into block 4 (121 + 105 is at
  // most 230); block 4, alone on its level, becomes the root. Blocks 34, 33
  // and 19 are on the free chain in that order from its head.
  void expect_one_interior_level() {
    EXPECT_EQ(root(), 4);
    std::vector<uint8_t> top = block("LIST.IDX", 4);
    EXPECT_EQ(word(top, 250), 0);
    EXPECT_EQ(word(top, 252), 0);
    EXPECT_EQ(word(top, 254), 0);
    std::vector<std::string> separators;
    for (int leaf = 2; leaf <= 30; ++leaf) separators.push_back(eight(15 * leaf - 14));
    separators.erase(std::find(separators.begin(), separators.end(), eight(241)));
    EXPECT_EQ(node_keys(4), separators);
    for (int j = 0; j <= top[249]; ++j) EXPECT_EQ(word(block("LIST.IDX", word(top, 84 + 2 * j)), 252), 4) << j;
    std::vector<uint8_t> header = block("LIST.IDX", 1);
    EXPECT_EQ(word(header, 20), 34);
    EXPECT_EQ(word(block("LIST.IDX", 34), 0), 33);
    EXPECT_EQ(word(block("LIST.IDX", 33), 0), 19);
    EXPECT_EQ(word(block("LIST.IDX", 19), 0), 0);
    expect_sound();
  }
};

TEST_F(CousinMerge, ALeafTakesInItsRightNeighbourUnderAnotherParent) {
  // Leaf 16 (block 18) shrinks to 9 keys (b = 73): 73 + 121 is below 200, so
  // its right neighbour, leaf 17 under the other parent, is merged into it.
  for (int n = 240; n >= 235; --n) ASSERT_EQ(op("D", eight(n)), 1);
  std::vector<std::string> expected = eights(226, 234);
  for (const std::string& k : eights(241, 255)) expected.push_back(k);
  EXPECT_EQ(node_keys(18), expected);
  std::vector<uint8_t> leaf = block("LIST.IDX", 18);
  EXPECT_EQ(word(leaf, 254), 20);
  EXPECT_EQ(word(leaf, 84), 20);
  EXPECT_EQ(word(leaf, 250), 17);
  EXPECT_EQ(word(block("LIST.IDX", 20), 250), 18);
  expect_one_interior_level();
}

TEST_F(CousinMerge, ALeafGoesIntoItsLeftNeighbourUnderAnotherParent) {
  // Leaf 18 (block 20) is filled to b = 229, so that leaf 17 (block 19),
  // shrunk to 9 keys, does not fit it and goes into leaf 16 under the other
  // parent instead: 121 + 73 is at most 200.
  for (int n = 256; n < 268; ++n) ASSERT_EQ(store(eight(n) + "x"), 0);
  ASSERT_EQ(block("LIST.IDX", 20)[28], 229);
  for (int n = 255; n >= 250; --n) ASSERT_EQ(op("D", eight(n)), 1);
  std::vector<std::string> expected = eights(226, 249);
  EXPECT_EQ(node_keys(18), expected);
  EXPECT_EQ(word(block("LIST.IDX", 18), 254), 20);
  EXPECT_EQ(word(block("LIST.IDX", 20), 250), 18);
  expect_one_interior_level();
}
