/*
 * Exercises the allocation of index blocks and .DAT records on a real pair of files, with drive C
 * mapped to a test folder. The fixture starts each test with zeroed first blocks, from which
 * load_index_header builds a new header. A test then sets header words or links blocks by hand,
 * and checks both the numbers handed out and the words left on disk.
 */
#include "files/index_header.h"

#include <gtest/gtest.h>

#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"

namespace {

class Allocation : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    test_pc_set_drive('C', folder.path().string());
    file.index_handle = dos_create("C:\\T.IDX", 0644);
    file.data_handle = dos_create("C:\\T.DAT", 0644);
    uint8_t zeros[block_size] = {};
    EXPECT_EQ(write_block(file.index_handle, 1, zeros), block_size);
    EXPECT_EQ(write_block(file.data_handle, 1, zeros), block_size);
    // Block 1 has no signature yet, so this sets the counters to 2 and 1 and empties both chains,
    // the state the tests count from.
    load_index_header(file);
  }
  void TearDown() override {
    dos_close(file.index_handle);
    dos_close(file.data_handle);
  }
  int header_word(int offset) {
    uint8_t header[block_size];
    read_index_header(file, header);
    return get_u16(header, offset);
  }
  void set_header_word(int offset, int16_t value) {
    uint8_t header[block_size];
    read_index_header(file, header);
    put_s16(header, offset, value);
    write_index_header(file, header);
  }
  std::vector<uint8_t> index_block(int16_t n) {
    std::vector<uint8_t> bytes(block_size, 0);
    EXPECT_EQ(read_block(file.index_handle, n, bytes.data()), block_size);
    return bytes;
  }
  // The first word is the chain link. Without `other_byte` the block looks free; a nonzero value
  // puts a byte past the link, so the allocator takes the block as in use.
  void write_index_block(int16_t n, int first_word, int other_byte = -1) {
    uint8_t bytes[block_size] = {};
    put_s16(bytes, 0, static_cast<int16_t>(first_word));
    if (other_byte >= 0) bytes[100] = static_cast<uint8_t>(other_byte);
    EXPECT_EQ(write_block(file.index_handle, n, bytes), block_size);
  }

  TestFolder folder{"alloc"};
  KeyedFile file;
};

// Freeing puts a block at the head: 3 and then 2 gives the chain 2 -> 3 -> 0, so block 2 comes
// back first. Block 3 ends the chain with link 0 and is therefore all zero.
TEST_F(Allocation, IndexBlocksComeFromTheChainThenTheCounter) {
  EXPECT_EQ(alloc_index_block(file), 2);
  EXPECT_EQ(alloc_index_block(file), 3);
  EXPECT_EQ(alloc_index_block(file), 4);
  EXPECT_EQ(header_word(header_next_block), 5);
  write_index_block(3, 0, 0x77);  // in use: freeing zeroes it
  free_index_block(file, 3);
  free_index_block(file, 2);
  EXPECT_EQ(header_word(header_free_block), 2);
  EXPECT_EQ(get_u16(index_block(2).data(), 0), 3);
  EXPECT_EQ(index_block(3), std::vector<uint8_t>(block_size, 0));
  // Two blocks come from the chain and the third is the never-used 5.
  EXPECT_TRUE(reserve_index_blocks(file, 3));
  EXPECT_EQ(alloc_index_block(file), 2);
  EXPECT_EQ(alloc_index_block(file), 3);
  EXPECT_EQ(header_word(header_free_block), 0);
  EXPECT_EQ(alloc_index_block(file), 5);
}

// Either bad head sends the allocator to the counter and leaves the chain empty. Block 40 lies
// beyond the two blocks of the file; block 3 has a plausible link of 0 but a nonzero byte 100.
TEST_F(Allocation, AChainHeadThatIsNoFreeBlockIsDropped) {
  alloc_index_block(file);  // block 2
  set_header_word(header_free_block, 40);  // past the end of the file
  EXPECT_EQ(alloc_index_block(file), 3);
  EXPECT_EQ(header_word(header_free_block), 0);
  write_index_block(3, 0, 0x01);  // a block in use
  set_header_word(header_free_block, 3);
  EXPECT_EQ(alloc_index_block(file), 4);
  EXPECT_EQ(header_word(header_free_block), 0);
}

TEST_F(Allocation, AChainThatComesBackIsNotHandedOutTwice) {
  for (int i = 0; i < 3; ++i) alloc_index_block(file);  // 2, 3, 4
  write_index_block(2, 3);
  write_index_block(3, 2);  // 2 -> 3 -> 2 -> ...
  set_header_word(header_free_block, 2);
  // The ring of two blocks is dropped, yet the reservation succeeds because the counter can still
  // give 5, 6 and 7.
  EXPECT_TRUE(reserve_index_blocks(file, 3));
  EXPECT_EQ(header_word(header_free_block), 0);  // dropped
  EXPECT_EQ(alloc_index_block(file), 5);
  write_index_block(4, 4);  // a block that names itself
  set_header_word(header_free_block, 4);
  // With no reservation before it, the allocation hands out block 4 once and does not make its
  // link to itself the new head.
  EXPECT_EQ(alloc_index_block(file), 4);
  EXPECT_EQ(header_word(header_free_block), 0);
}

TEST_F(Allocation, TheLastBlockNumberIs32767) {
  set_header_word(header_next_block, 32766);
  EXPECT_TRUE(reserve_index_blocks(file, 2));
  EXPECT_FALSE(reserve_index_blocks(file, 3));
  EXPECT_EQ(alloc_index_block(file), 32766);
  EXPECT_EQ(alloc_index_block(file), 32767);
  EXPECT_EQ(header_word(header_next_block), -32768);  // 32768 read as a 16-bit value
  // The counter now reads as negative, which has to count as exhausted and not as a block number.
  EXPECT_EQ(alloc_index_block(file), 0);
  EXPECT_FALSE(reserve_index_blocks(file, 1));
  set_header_word(header_next_block, 1);  // a damaged counter would hand out the header
  EXPECT_EQ(alloc_index_block(file), 0);
}

TEST_F(Allocation, RecordsComeFromTheChainThenTheCounter) {
  EXPECT_EQ(alloc_data_record(file, 32), 1);
  EXPECT_EQ(alloc_data_record(file, 32), 2);
  EXPECT_EQ(alloc_data_record(file, 32), 3);
  uint8_t bytes[32];
  std::fill(std::begin(bytes), std::end(bytes), 0x41);
  write_data_record(file, 2, bytes, 32);
  free_data_record(file, 2, 32);
  free_data_record(file, 1, 32);
  EXPECT_EQ(header_word(header_free_record), 1);
  read_data_record(file, 2, bytes, 32);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 32), std::vector<uint8_t>(32, 0));
  read_data_record(file, 1, bytes, 32);
  EXPECT_EQ(get_u16(bytes, 0), 2);
  EXPECT_EQ(alloc_data_record(file, 32), 1);
  EXPECT_EQ(alloc_data_record(file, 32), 2);
  EXPECT_EQ(alloc_data_record(file, 32), 4);
  EXPECT_EQ(alloc_data_record(file, 0), 0);
  EXPECT_EQ(alloc_data_record(file, 513), 0);
}

TEST_F(Allocation, ANeverUsedRecordThatHoldsDataIsNotHandedOut) {
  uint8_t bytes[32] = {};
  bytes[3] = 'X';
  write_data_record(file, 1, bytes, 32);  // a record the counter does not know of
  // The refusal leaves the counter at 1, so a later call meets the same record instead of skipping
  // past it.
  EXPECT_EQ(alloc_data_record(file, 32), 0);
  EXPECT_EQ(header_word(header_next_record), 1);
}

TEST_F(Allocation, ARecordChainThatIsNotFreeIsDropped) {
  alloc_data_record(file, 32);
  uint8_t bytes[32] = {};
  bytes[5] = 1;  // a record in use
  write_data_record(file, 1, bytes, 32);
  set_header_word(header_free_record, 1);
  // Byte 5 lies past the link word, so record 1 counts as in use and the counter gives 2.
  EXPECT_EQ(alloc_data_record(file, 32), 2);
  EXPECT_EQ(header_word(header_free_record), 0);
  bytes[5] = 0;
  put_s16(bytes, 0, 1);  // a record that names itself
  write_data_record(file, 1, bytes, 32);
  set_header_word(header_free_record, 1);
  EXPECT_EQ(alloc_data_record(file, 32), 1);
  EXPECT_EQ(header_word(header_free_record), 0);
  // The chain is empty by now, so the result depends on the counter alone.
  set_header_word(header_next_record, -5);
  EXPECT_EQ(alloc_data_record(file, 32), 0);
}

// The allocation moves the counter to 3; a rebuilt header would put it back to 2 and lose the
// root. The opening stamp follows the new clock, while the creation date stays the one written in
// SetUp.
TEST_F(Allocation, LoadingAHeaderWithTheSignatureKeepsItsCounters) {
  alloc_index_block(file);
  set_index_root(file, 3, 2);
  // Cleared in memory only, so the 2 found after loading must come from block 1.
  file.roots[3] = 0;
  test_pc_set_clock(1999, 12, 31, 23, 59, 58);
  EXPECT_EQ(load_index_header(file), 1);
  EXPECT_EQ(file.roots[3], 2);
  EXPECT_TRUE(file.header_loaded);
  EXPECT_EQ(header_word(header_next_block), 3);
  std::vector<uint8_t> header = index_block(1);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "12/31/99");
  EXPECT_EQ(std::string(header.begin() + 10, header.begin() + 18), "23:59:58");
  EXPECT_EQ(std::string(header.begin() + 114, header.begin() + 122), "01/02/90");
}

}  // namespace
