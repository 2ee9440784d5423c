/*
 * Checks the 16-bit word forms in memory and the numbered block transfers on a real file. The word
 * tests run through the value range and the byte pairs, so a change to one direction of the
 * conversion shows up against the other. The block tests share a fixture that opens a new file on
 * a drive mapped to a test folder. Each transfer seeks to its own place, so reads and writes may
 * follow one another in any order on the one handle.
 */
#include "files/blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

struct WordCase {
  int16_t value;
  uint8_t low, high;
};

// For -29250 the quotient by 256 is -114, stored as 8E, and the remainder is -66, stored as BE.
// Reading back gives 190 - (257 - 142) * 256 = -29250.
TEST(Words, SuiteFormOfNegativeValues) {
  const WordCase cases[] = {
      {300, 0x2C, 0x01}, {-300, 0xD4, 0xFF}, {-29250, 0xBE, 0x8E}, {0, 0, 0},
      {32767, 0xFF, 0x7F}, {-257, 0xFF, 0xFF}, {-32767, 0x01, 0x81}, {255, 0xFF, 0x00},
  };
  for (const WordCase& c : cases) {
    uint8_t bytes[2] = {};
    put_s16(bytes, 0, c.value);
    EXPECT_EQ(bytes[0], c.low) << c.value;
    EXPECT_EQ(bytes[1], c.high) << c.value;
    EXPECT_EQ(get_s16(bytes, 0), c.value);
  }
  const uint8_t minus_300[] = {0xD4, 0xFF};
  // get_u16 returns a signed type, so values above 32767 need the cast to compare as unsigned.
  EXPECT_EQ(static_cast<uint16_t>(get_u16(minus_300, 0)), 65492);
  const uint8_t all_ones[] = {0xFF, 0xFF};
  EXPECT_EQ(get_u16(all_ones, 0), -1);
}

// This includes the values with byte pairs of their own: -5 is stored as (251, 128) and -512 as
// (0, 254). -32768 is stored as (0, 128), which reads back only because get_s16 tests for a low
// byte of 0 before a high byte of 128.
TEST(Words, EveryValueReadsBackAsWritten) {
  for (int v = -32768; v <= 32767; ++v) {
    // The words go to offset 1, and the 0x55 in front shows that nothing is written before the
    // offset.
    uint8_t bytes[3] = {0x55, 0, 0};
    put_s16(bytes, 1, static_cast<int16_t>(v));
    ASSERT_EQ(get_s16(bytes, 1), v);
    ASSERT_EQ(bytes[0], 0x55);
  }
}

// Every pair that the suite's form writes for a stored value reads as that
// form says: h * 256 + l below 128, else l - (257 - h) * 256.
TEST(Words, StoredFormReadsAsTheSuiteReadsIt) {
  for (int high = 0; high < 256; ++high) {
    for (int low = 0; low < 256; ++low) {
      if (high >= 128 && (low == 0 || high == 128)) continue;  // never written for a stored value
      const uint8_t bytes[] = {static_cast<uint8_t>(low), static_cast<uint8_t>(high)};
      int expected = high < 128 ? high * 256 + low : low - (257 - high) * 256;
      ASSERT_EQ(get_s16(bytes, 0), expected) << low << " " << high;
      ASSERT_EQ(static_cast<uint16_t>(get_u16(bytes, 0)), low + 256 * high);
    }
  }
}

// The drive mapping must exist before dos_create resolves the path on C:, and the handle is closed
// before the mapping is cleared.
class Blocks : public ::testing::Test {
 protected:
  void SetUp() override {
    set_drive_folder('C', folder.path().string());
    handle = dos_create("C:\\BLOCKS.DAT", 0644);
    ASSERT_GT(handle, 0);
  }
  void TearDown() override {
    dos_close(handle);
    clear_drive_folders();
  }
  // Fills the file with `size` bytes, byte k holding k % 251.
  void fill(int size) {
    // A period of 251 does not divide 512, so neighbouring blocks start with different values (0,
    // 10, 20) and a read from the wrong block is noticed. The size must fit the 16-bit count of
    // dos_write.
    std::vector<uint8_t> bytes(size);
    for (int k = 0; k < size; ++k) bytes[k] = static_cast<uint8_t>(k % 251);
    ASSERT_EQ(dos_write(handle, bytes.data(), static_cast<uint16_t>(size)), size);
  }

  TestFolder folder{"blocks"};
  int16_t handle = -1;
};

TEST_F(Blocks, BlockNumbersAddressFromOne) {
  fill(1600);
  uint8_t buffer[block_size];
  EXPECT_EQ(read_block(handle, 1, buffer), 512);
  EXPECT_EQ(buffer[0], 0);
  EXPECT_EQ(buffer[511], 511 % 251);
  EXPECT_EQ(read_block(handle, 3, buffer), 512);
  EXPECT_EQ(buffer[0], 1024 % 251);
  EXPECT_EQ(buffer[511], 1535 % 251);
  EXPECT_EQ(read_block(handle, 4, buffer), 1600 - 1536);  // what was there
  EXPECT_EQ(buffer[0], 1536 % 251);
  EXPECT_EQ(read_block(handle, 5, buffer), 0);
  // Block 300 starts at byte 299 * 512 = 153088, which is why the offset is formed in 32 bits.
  EXPECT_EQ(read_block(handle, 300, buffer), 0);
  // Numbers below 1 give a negative offset, which is refused before any seek.
  EXPECT_EQ(read_block(handle, 0, buffer), -1);
  EXPECT_EQ(read_block(handle, -2, buffer), -1);
  EXPECT_EQ(read_block(-7, 1, buffer), -1);
}

TEST_F(Blocks, RecordsOfLengthL) {
  fill(600);
  uint8_t record[128];
  EXPECT_EQ(read_block(handle, 3, record, 128), 128);  // bytes 256 ... 383
  EXPECT_EQ(record[0], 256 % 251);
  // Record 5 starts at byte 512, so 88 bytes are left of the 600.
  EXPECT_EQ(read_block(handle, 5, record, 128), 600 - 512);
  // A length of 0 is an error, not an empty read, so it cannot be taken for the end of the file.
  EXPECT_EQ(read_block(handle, 1, record, 0), -1);
  uint8_t ones[128];
  std::fill(std::begin(ones), std::end(ones), 1);
  EXPECT_EQ(write_block(handle, 2, ones, 128), 128);
  EXPECT_EQ(read_block(handle, 2, record, 128), 128);
  EXPECT_EQ(record[127], 1);
  EXPECT_EQ(read_block(handle, 3, record, 128), 128);
  EXPECT_EQ(record[0], 256 % 251);  // the neighbour is untouched
}

TEST_F(Blocks, WritingPastTheEndGrowsTheFile) {
  uint8_t block[block_size];
  std::fill(std::begin(block), std::end(block), 7);
  EXPECT_EQ(write_block(handle, 3, block), 512);
  // Block 3 covers bytes 1024 to 1535, hence the size 1536. This seek leaves the position at the
  // end; the next read seeks for itself.
  EXPECT_EQ(dos_seek(handle, 0, DosSeek::from_end), 1536);
  uint8_t got[block_size];
  EXPECT_EQ(read_block(handle, 1, got), 512);
  EXPECT_EQ(got[0], 0);  // the gap reads as zeros
  EXPECT_EQ(write_block(handle, 0, block), -1);
}

TEST_F(Blocks, RunsOfBlocksInOneTransfer) {
  std::vector<uint8_t> run(3 * block_size);
  for (size_t k = 0; k < run.size(); ++k) run[k] = static_cast<uint8_t>(k % 253);
  EXPECT_EQ(write_blocks(handle, 2, 3, run.data()), 3 * block_size);  // blocks 2, 3 and 4
  EXPECT_EQ(dos_seek(handle, 0, DosSeek::from_end), 4 * block_size);
  std::vector<uint8_t> got(4 * block_size, 0xEE);
  EXPECT_EQ(read_blocks(handle, 1, 4, got.data()), 4 * block_size);
  EXPECT_EQ(got[511], 0);  // block 1 is the gap
  EXPECT_TRUE(std::equal(run.begin(), run.end(), got.begin() + block_size));
  // The refill with 0xEE shows later that a short read leaves the rest of the buffer as it was.
  std::fill(got.begin(), got.end(), 0xEE);
  EXPECT_EQ(read_blocks(handle, 3, 4, got.data()), 2 * block_size);  // the file ends after block 4
  // Block 3 of the file is the second block of the run, because the run was written from block 2
  // on.
  EXPECT_EQ(got[0], run[block_size]);
  EXPECT_EQ(got[2 * block_size], 0xEE);
  EXPECT_EQ(read_blocks(handle, 5, 1, got.data()), 0);
  // 127 blocks are 65024 bytes, the most whole blocks a 16-bit count can hold; 128 would be 65536
  // and wrap to 0, so that count is refused below.
  std::vector<uint8_t> most(max_blocks_moved * block_size);
  EXPECT_EQ(read_blocks(handle, 1, max_blocks_moved, most.data()), 4 * block_size);
  EXPECT_EQ(read_blocks(handle, 1, 0, got.data()), -1);
  EXPECT_EQ(read_blocks(handle, 1, max_blocks_moved + 1, most.data()), -1);
  EXPECT_EQ(read_blocks(handle, 0, 1, got.data()), -1);
  EXPECT_EQ(write_blocks(handle, 0, 1, run.data()), -1);
  EXPECT_EQ(write_blocks(-7, 1, 1, run.data()), -1);
}

}  // namespace
