/*
 * Builds a sound three-level index for each test, changes chosen bytes in a copy and checks that
 * the checker reports the damage. SetUp keeps the sound bytes and the block numbers along the
 * leftmost path, which the damages use as targets. check_damaged writes the altered copy over the
 * index file and returns the problems found.
 */
#include "files/index_check.h"

#include <functional>

#include "files/blocks.h"
#include "files/keyed_test_support.h"

namespace {

// A sound index of 1000 eight-byte keys (three levels), closed, and damages
// done to its bytes.
class IndexCheck : public KeyedFiles {
  // Public: the damage table reaches in through a reference.
 public:
  void SetUp() override {
    KeyedFiles::SetUp();
    open();
    for (int n = 0; n < 1000; ++n) {
      char text[16];
      // 7 and 1000 share no factor, so each number from 0 to 999 comes once but out of order: 0,
      // 7, 14, and 1 only at n = 143.
      std::snprintf(text, sizeof text, "K%07d", n * 7 % 1000);
      store(text, "x");
    }
    op("C", "");
    sound = file_bytes("LIST.IDX");
    root = word(sound, 28);
    // Offset 84 holds pointer 0, so this goes down the left edge of the tree; offset 254 is the
    // right link.
    middle = node_word(root, 84);
    leaf = node_word(middle, 84);
    next_leaf = node_word(leaf, 254);
  }
  // Blocks count from 1: block 3, offset 84 is byte 2 * 512 + 84 = 1108.
  uint8_t* at(std::vector<uint8_t>& bytes, int block, int offset) { return &bytes[(block - 1) * 512 + offset]; }
  int node_word(int block, int offset) { return get_u16(&sound[(block - 1) * 512], offset); }
  std::vector<std::string> check_damaged(const std::function<void(std::vector<uint8_t>&)>& damage) {
    // Each call starts from the sound bytes, so damages do not add up.
    std::vector<uint8_t> bytes = sound;
    damage(bytes);
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the checker opens it.
    std::ofstream(folder / "LIST.IDX", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return check_index_file("C:\\LIST.IDX");
  }
  void set_word(std::vector<uint8_t>& bytes, int block, int offset, int value) {
    put_s16(at(bytes, block, 0), offset, static_cast<int16_t>(value));
  }

  std::vector<uint8_t> sound;
  int root = 0, middle = 0, leaf = 0, next_leaf = 0;
};

TEST_F(IndexCheck, ASoundIndexHasNoProblems) {
  ASSERT_GT(leaf, 0);
  // The low byte of a node's first word is its kind; 1 is an interior node.
  EXPECT_EQ(node_word(root, 0) & 0xFF, 1);
  EXPECT_EQ(node_word(middle, 0) & 0xFF, 1);  // three levels
  EXPECT_EQ(check_damaged([](std::vector<uint8_t>&) {}), std::vector<std::string>{});
}

struct DamageCase {
  const char* what;
  const char* reported;  // part of the first problem's text
  std::function<void(IndexCheck&, std::vector<uint8_t>&)> damage;
};

TEST_F(IndexCheck, FindsEachKindOfDamage) {
  const DamageCase cases[] = {
      {"signature", "no signature", [](IndexCheck&, std::vector<uint8_t>& b) { b[110] ^= 1; }},
      {"truncated header", "no header", [](IndexCheck&, std::vector<uint8_t>& b) { b.resize(100); }},
      {"block counter", "next never-used block", [](IndexCheck& t, std::vector<uint8_t>& b) { t.set_word(b, 1, 18, 1); }},
      {"count", "count 90 over 81", [](IndexCheck& t, std::vector<uint8_t>& b) { *t.at(b, t.leaf, 249) = 90; }},
      {"boundaries", "boundary bytes out of order",
       [](IndexCheck& t, std::vector<uint8_t>& b) { *t.at(b, t.leaf, 3) = *t.at(b, t.leaf, 2); }},
      {"key order", "keys out of order", [](IndexCheck& t, std::vector<uint8_t>& b) {
         // Swaps the first two keys, eight bytes each, at 256 and 264.
         std::swap_ranges(t.at(b, t.leaf, 256), t.at(b, t.leaf, 264), t.at(b, t.leaf, 264));
       }},
      {"right link", "right link", [](IndexCheck& t, std::vector<uint8_t>& b) {
         t.set_word(b, t.leaf, 254, t.leaf);
         // Pointer 0 must equal the right link, so both are changed and the two still agree; the
         // fault left is the wrong neighbour.
         t.set_word(b, t.leaf, 84, t.leaf);
       }},
      {"left link", "left link", [](IndexCheck& t, std::vector<uint8_t>& b) { t.set_word(b, t.next_leaf, 250, 0); }},
      {"leaf pointer 0", "pointer 0 differs", [](IndexCheck& t, std::vector<uint8_t>& b) { t.set_word(b, t.leaf, 84, 0); }},
      {"parent link", "parent link", [](IndexCheck& t, std::vector<uint8_t>& b) { t.set_word(b, t.leaf, 252, t.root); }},
      {"separator", "not the first key below", [](IndexCheck& t, std::vector<uint8_t>& b) {
         // Key bytes start at 256, position 1. With an eight-byte key 1, key 2 starts at position
         // 9 and the last byte of key 1 is at 255 + 9 - 1 = 263.
         uint8_t* last = t.at(b, t.middle, 255 + *t.at(b, t.middle, 2) - 1);
         --*last;  // key 1 of the middle node, one less in its last byte
       }},
      {"block used twice", "used twice", [](IndexCheck& t, std::vector<uint8_t>& b) {
         t.set_word(b, t.middle, 86, t.leaf);  // pointer 1 = pointer 0
       }},
      {"record used twice", "record", [](IndexCheck& t, std::vector<uint8_t>& b) {
         // Gives key 2 the record of key 1.
         t.set_word(b, t.leaf, 88, t.node_word(t.leaf, 86));
       }},
      {"record past the counter", "outside 1 to 1000",
       [](IndexCheck& t, std::vector<uint8_t>& b) { t.set_word(b, t.leaf, 86, 1001); }},
      {"empty leaf", "empty node", [](IndexCheck& t, std::vector<uint8_t>& b) {
         // Clears the 82 boundary bytes along with the count, so that the leaf is a well-formed
         // empty one, wrong only because it is not the root.
         std::fill(t.at(b, t.leaf, 1), t.at(b, t.leaf, 83), 0);
         *t.at(b, t.leaf, 249) = 0;
       }},
      {"child outside", "outside the blocks in use",
       [](IndexCheck& t, std::vector<uint8_t>& b) { t.set_word(b, t.middle, 86, 5000); }},
      {"block in use on the free chain", "free chain", [](IndexCheck& t, std::vector<uint8_t>& b) {
         t.set_word(b, 1, 20, t.leaf);
       }},
      {"free block not zero", "is not zero", [](IndexCheck& t, std::vector<uint8_t>& b) {
         // The first never-used block is added to the file and the counter moved past it, so the
         // block is in range and only its byte 300 is wrong.
         int spare = t.word(t.sound, 18);
         b.resize(spare * 512, 0);
         t.set_word(b, 1, 18, spare + 1);
         t.set_word(b, 1, 20, spare);
         *t.at(b, spare, 300) = 1;
       }},
      {"free chain cycle", "already in use or on the chain", [](IndexCheck& t, std::vector<uint8_t>& b) {
         int spare = t.word(t.sound, 18);
         b.resize((spare + 1) * 512, 0);
         t.set_word(b, 1, 18, spare + 2);
         t.set_word(b, 1, 20, spare);
         // The two added blocks link to each other, so the third step meets a block already
         // marked.
         t.set_word(b, spare, 0, spare + 1);
         t.set_word(b, spare + 1, 0, spare);
       }},
  };
  for (const DamageCase& c : cases) {
    std::vector<std::string> problems = check_damaged([&](std::vector<uint8_t>& b) { c.damage(*this, b); });
    ASSERT_FALSE(problems.empty()) << c.what;
    bool named = false;
    // One damage can cause several reports, so the expected text may be in any of them.
    for (const std::string& p : problems) named = named || p.find(c.reported) != std::string::npos;
    EXPECT_TRUE(named) << c.what << ": " << problems.front();
  }
}

// The root is already marked as used when the walk comes back to it, so the check returns instead
// of descending again.
TEST_F(IndexCheck, ACycleOfNodesIsReportedAndEnds) {
  std::vector<std::string> problems = check_damaged([&](std::vector<uint8_t>& b) {
    set_word(b, middle, 84, root);  // the middle node points back at the root
  });
  ASSERT_FALSE(problems.empty());
}

TEST_F(IndexCheck, AMissingFileIsOneProblem) {
  // Compares the whole list, so a second problem would fail the test too.
  EXPECT_EQ(check_index_file("C:\\NONE.IDX"), std::vector<std::string>{"cannot open C:\\NONE.IDX"});
}

}  // namespace
