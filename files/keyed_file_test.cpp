/*
 * Checks keyed_op both by its results and by the bytes it leaves in the two files. A test opens a
 * pair through the fixture, runs operations on it, and reads the files directly while the pair is
 * still open. The steps of a test depend on their order, because keyed_file keeps the position
 * that the next N or P starts from, and the files keep the counters and free records that the next
 * store uses. The op helper puts its own text into `key` first, so tests that watch the buffer's
 * earlier contents call keyed_op directly.
 */
#include "files/keyed_file.h"

#include <sys/stat.h>

#include "files/keyed_test_support.h"

namespace {

using KeyedOp = KeyedFiles;

TEST_F(KeyedOp, OpenOfANewPairCreatesBothFilesAndTheHeader) {
  // The mode of a new file is cut by the process's umask: 022 lets 0644 through, while 077 would
  // leave 0600. The old mask is put back at once because it applies to the whole process.
  mode_t saved = umask(022);
  int16_t handle = open();
  umask(saved);
  EXPECT_GT(handle, 0);
  EXPECT_EQ(handle, keyed_file.data_handle);
  EXPECT_STREQ(keyed_file.base_name, "C:\\LIST");
  EXPECT_EQ(file_bytes("LIST.DAT"), std::vector<uint8_t>(512, 0));
  std::vector<uint8_t> header = file_bytes("LIST.IDX");
  ASSERT_EQ(header.size(), 512u);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "01/02/90");
  EXPECT_EQ(word(header, 8), 0);
  EXPECT_EQ(std::string(header.begin() + 10, header.begin() + 18), "09:00:00");
  // Word 18 is the next unused block and word 22 the next new record number. The header itself is
  // block 1, so the count starts at 2; the first store moves the two words to 3 and 2.
  EXPECT_EQ(word(header, 18), 2);
  EXPECT_EQ(word(header, 20), 0);
  EXPECT_EQ(word(header, 22), 1);
  EXPECT_EQ(word(header, 24), 0);
  EXPECT_EQ(word(header, 26), 0);
  // The 40 root words fill bytes 28 to 107, the signature follows at 108 and the creation date at
  // 114. The 390 zero bytes from 122 on complete the 512-byte block.
  for (int k = 0; k < 40; ++k) EXPECT_EQ(word(header, 28 + 2 * k), 0);
  const uint8_t signature[] = {0xF6, 0xB7, 0xDB, 0x9A, 0xC6, 0xFB};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), header.begin() + 108));
  EXPECT_EQ(std::string(header.begin() + 114, header.begin() + 122), "01/02/90");
  EXPECT_EQ(std::vector<uint8_t>(header.begin() + 122, header.end()), std::vector<uint8_t>(390, 0));
  for (const char* name : {"LIST.DAT", "LIST.IDX"}) {
    struct stat info;
    ASSERT_EQ(stat((folder / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u) << name;
  }
  EXPECT_EQ(op("F", ""), 0);
}

TEST_F(KeyedOp, EachOpeningStampsTheHeaderAndKeepsTheCreationDate) {
  open();
  EXPECT_EQ(store("IBM", "Intl"), 0);
  op("C", "");
  // The clock moves between the two openings, so the date at byte 0 and the time at byte 10 must
  // come from the second one, and the date at byte 114 from the first.
  test_pc_set_clock(2026, 12, 22, 17, 5, 9);
  open();
  std::vector<uint8_t> header = block("LIST.IDX", 1);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 8), "12/22/26");
  EXPECT_EQ(std::string(header.begin() + 10, header.begin() + 18), "17:05:09");
  EXPECT_EQ(std::string(header.begin() + 114, header.begin() + 122), "01/02/90");
  EXPECT_EQ(word(header, 28), 2);  // the roots survive
  EXPECT_EQ(op("G", "IBM"), 1);
}

TEST_F(KeyedOp, StoreAndDeleteReopenWithoutStampingTheHeaderAgain) {
  open();
  // A reopening that stamped the header would now write 06/07/95, so the old 18 bytes (date, zero
  // word, time) show that none did.
  test_pc_set_clock(1995, 6, 7, 8, 9, 10);
  EXPECT_EQ(store("IBM", "i"), 0);
  EXPECT_EQ(store("DEC", "d"), 0);
  EXPECT_EQ(op("D", "DEC"), 1);
  std::vector<uint8_t> header = block("LIST.IDX", 1);
  EXPECT_EQ(std::string(header.begin(), header.begin() + 18), std::string("01/02/90") + std::string(2, '\0') + "09:00:00");
  EXPECT_EQ(op("G", "IBM"), 1);  // the roots in memory still serve
  EXPECT_GT(keyed_file.data_handle, 0);
  EXPECT_GT(keyed_file.index_handle, 0);
}

TEST_F(KeyedOp, GetOnAnIndexWithoutRootMakesAnEmptyRootLeaf) {
  open();
  EXPECT_EQ(op("G", "IBM"), 0);
  std::vector<uint8_t> header = block("LIST.IDX", 1);
  EXPECT_EQ(word(header, 28), 2);
  EXPECT_EQ(word(header, 18), 3);
  EXPECT_EQ(block("LIST.IDX", 2), std::vector<uint8_t>(512, 0));
  EXPECT_EQ(op("F", ""), 0);
  std::strcpy(key, "unchanged");
  // Called with n = 0, so no field buffer is needed, and without op, which would replace the text
  // that shows whether Last writes the key.
  EXPECT_EQ(keyed_op("L", key, 0, nullptr, bounds, map, test_record_length), 0);
  EXPECT_STREQ(key, "");  // Last on the empty root leaf copies an empty key
  EXPECT_TRUE(problems().empty());
}

TEST_F(KeyedOp, FirstStoreTakesBlockTwoAndRecordOne) {
  open();
  TestRecord r;
  std::strcpy(r.one, "IBM");
  std::strcpy(r.two, "Intl Bus");
  std::strcpy(r.three, "N");
  EXPECT_EQ(op("S", "IBM", &r), 0);
  std::vector<uint8_t> header = block("LIST.IDX", 1);
  EXPECT_EQ(word(header, 28), 2);
  EXPECT_EQ(word(header, 18), 3);
  EXPECT_EQ(word(header, 22), 2);
  std::vector<uint8_t> leaf = block("LIST.IDX", 2);
  EXPECT_EQ(leaf[0], 0);
  EXPECT_EQ(leaf[1], 1);
  EXPECT_EQ(leaf[2], 4);
  EXPECT_EQ(leaf[249], 1);
  EXPECT_EQ(word(leaf, 84), 0);
  EXPECT_EQ(word(leaf, 86), 1);
  EXPECT_EQ(std::string(leaf.begin() + 256, leaf.begin() + 259), "IBM");

  // Every byte no listed field covers is zero.
  std::vector<uint8_t> record = block("LIST.DAT", 1, 32);
  // "Intl Bus" fills all 8 bytes of field 2 and so has no terminator in the record; the reader's
  // buffer gets one because gather adds a zero byte.
  std::vector<uint8_t> expected(32, 0);
  std::memcpy(expected.data(), "IBM", 3);
  std::memcpy(expected.data() + 8, "Intl Bus", 8);
  expected[20] = 'N';
  EXPECT_EQ(record, expected);

  TestRecord got;
  EXPECT_EQ(op("F", "", &got), 1);
  EXPECT_STREQ(key, "IBM");
  EXPECT_STREQ(got.one, "IBM");
  EXPECT_STREQ(got.two, "Intl Bus");
  EXPECT_STREQ(got.three, "N");
  std::strcpy(key, "kept");
  EXPECT_EQ(keyed_op("N", key, 3, got.buffers, bounds, map, test_record_length), 0);
  EXPECT_STREQ(key, "kept");
}

TEST_F(KeyedOp, GetOfAnAbsentKeyLeavesTheBuffers) {
  open();
  store("AAPL", "Apple");
  store("IBM", "Intl");
  TestRecord got;
  std::strcpy(got.one, "before");
  EXPECT_EQ(op("G", "DEC", &got), 0);
  EXPECT_STREQ(got.one, "before");
  EXPECT_STREQ(key, "DEC");
  EXPECT_EQ(op("G", "IBM", &got), 1);
  EXPECT_STREQ(key, "IBM");  // Get never writes the key buffer
  EXPECT_STREQ(got.one, "Intl");
}

TEST_F(KeyedOp, StoreOfAnExistingKeyRewritesOnlyItsListedFields) {
  open();
  TestRecord first;
  std::strcpy(first.one, "one");
  std::strcpy(first.two, "two");
  std::strcpy(first.three, "three");
  op("S", "IBM", &first);
  std::vector<uint8_t> index_before = file_bytes("LIST.IDX");
  std::vector<uint8_t> record = file_bytes("LIST.DAT");
  // The byte is changed on disk while the pair is open. It survives the store below only if the
  // store reads the old record first and writes back what it does not replace.
  record[17] = 0x55;  // a byte outside every field
  std::ofstream(folder / "LIST.DAT", std::ios::binary).write(reinterpret_cast<char*>(record.data()), record.size());

  char two[9] = "2";
  char* buffers[2] = {nullptr, two};
  // Entry 0 is unused, as fields are numbered from 1: buffer 1 supplies field 2, bytes 8 to 15.
  const int16_t only_two[2] = {0, 2};
  std::strcpy(key, "IBM");
  EXPECT_EQ(keyed_op("S", key, 1, buffers, bounds, only_two, test_record_length), 1);
  // A store under a present key changes only the .DAT, so even the header's counters stay the
  // same.
  EXPECT_EQ(file_bytes("LIST.IDX"), index_before);
  std::vector<uint8_t> after = block("LIST.DAT", 1, 32);
  EXPECT_EQ(std::string(after.begin(), after.begin() + 3), "one");
  // The rest of the field is cleared; otherwise the old "two" would leave "2wo".
  EXPECT_EQ(std::string(after.begin() + 8, after.begin() + 16), std::string("2\0\0\0\0\0\0\0", 8));
  EXPECT_EQ(after[17], 0x55);
  EXPECT_EQ(std::string(after.begin() + 20, after.begin() + 25), "three");
}

TEST_F(KeyedOp, ScatterStopsAtTheTerminatorAndZeroFills) {
  open();
  TestRecord r;
  // memcpy, because strcpy would stop at the embedded zero and never place the bytes after it.
  std::memcpy(r.one, "AB\0XYZWV", 8);  // text "AB", then bytes that must not be copied
  op("S", "K", &r);
  std::vector<uint8_t> record = block("LIST.DAT", 1, 32);
  EXPECT_EQ(std::string(record.begin(), record.begin() + 8), std::string("AB\0\0\0\0\0\0", 8));
}

TEST_F(KeyedOp, DeleteFreesTheRecordAndTheNextStoreReusesIt) {
  open();
  store("A", "a");
  store("B", "b");
  store("C", "c");
  // Free records form a stack: word 24 of the header names the top one, and the first word of a
  // freed record names the next. Deleting B then A gives 1, 2, end; storing D takes record 1 and
  // brings the top back to 2, and E takes record 2 and leaves 0.
  EXPECT_EQ(op("D", "B"), 1);
  std::vector<uint8_t> header = block("LIST.IDX", 1);
  EXPECT_EQ(word(header, 24), 2);
  EXPECT_EQ(block("LIST.DAT", 2, 32), std::vector<uint8_t>(32, 0));  // old head 0 in its first word
  // The second delete finds no key, so record 2 does not enter the chain twice.
  EXPECT_EQ(op("D", "B"), 0);
  EXPECT_EQ(op("D", "A"), 1);
  header = block("LIST.IDX", 1);
  EXPECT_EQ(word(header, 24), 1);
  EXPECT_EQ(word(block("LIST.DAT", 1, 32), 0), 2);  // the chain: 1, then 2
  EXPECT_EQ(store("D", "d"), 0);
  EXPECT_EQ(op("G", "D"), 1);
  EXPECT_EQ(word(block("LIST.IDX", 1), 24), 2);
  EXPECT_EQ(store("E", "e"), 0);
  EXPECT_EQ(word(block("LIST.IDX", 1), 24), 0);
  EXPECT_EQ(word(block("LIST.IDX", 1), 22), 4);  // no new record number was needed
  std::vector<std::pair<std::string, int16_t>> expected = {{"C", 3}, {"D", 1}, {"E", 2}};
  EXPECT_EQ(walk(), expected);
}

TEST_F(KeyedOp, StoreWithAnEmptyKeyWritesNothing) {
  open();
  std::vector<uint8_t> before = file_bytes("LIST.IDX");
  store("", "x");
  // Still the bare header: an empty key does not even make a root leaf.
  EXPECT_EQ(file_bytes("LIST.IDX"), before);
  EXPECT_EQ(file_bytes("LIST.DAT"), std::vector<uint8_t>(512, 0));
  EXPECT_GT(keyed_file.index_handle, 0);  // reopened
}

TEST_F(KeyedOp, WalksInBothDirections) {
  open();
  const char* keys[] = {"M", "B", "Z", "A", "Q"};
  for (const char* k : keys) store(k, k);
  // Record numbers follow the order of storing, not of the keys: M came first and has 1, A came
  // fourth and has 4.
  std::vector<std::pair<std::string, int16_t>> forward = {{"A", 4}, {"B", 2}, {"M", 1}, {"Q", 5}, {"Z", 3}};
  EXPECT_EQ(walk(), forward);
  std::vector<std::pair<std::string, int16_t>> backward(forward.rbegin(), forward.rend());
  EXPECT_EQ(walk(false), backward);
}

TEST_F(KeyedOp, AfterAFailedGetPreviousAndNextStartFromTheSlot) {
  open();
  for (const char* k : {"B", "D", "F", "H"}) store(k);
  EXPECT_EQ(op("G", "E"), 0);
  EXPECT_GT(op("P", ""), 0);
  EXPECT_STREQ(key, "D");
  // Searched again because the P above moved the position away from the slot.
  EXPECT_EQ(op("G", "E"), 0);
  EXPECT_GT(op("N", ""), 0);
  EXPECT_STREQ(key, "H");  // the key after the slot of "E" (which holds "F")
}

TEST_F(KeyedOp, OperationsWithoutAPairDeliverNothing) {
  // A fresh state has handles of -1 and no header loaded, as before the first opening.
  keyed_file = KeyedFile{};
  EXPECT_EQ(op("F", ""), 0);
  EXPECT_EQ(op("G", "X"), 0);
  EXPECT_EQ(op("X", "X"), 0);
  EXPECT_EQ(keyed_op(nullptr, key, 0, nullptr, bounds, map, 32), 0);
}

TEST_F(KeyedOp, OpenFailsWhereNoFileCanBeCreated) {
  EXPECT_LT(open("C:\\NOFOLDER\\LIST"), 0);
  EXPECT_EQ(op("F", ""), 0);
  EXPECT_EQ(store("A", "a"), -1);
}

TEST_F(KeyedOp, FieldsOutsideTheRecordAreSkipped) {
  open();
  store("A", "aaaaaaaa", "bbbbbbbb");
  char one[9] = "xx";
  char* buffers[2] = {nullptr, one};
  const int16_t wild_bounds[3] = {0, 30, 40};  // field 1 runs past a 32-byte record
  const int16_t first[2] = {0, 1};
  std::strcpy(key, "A");
  // The result tells only that the key was found; 1 comes back even when no field could be
  // delivered.
  EXPECT_EQ(keyed_op("G", key, 1, buffers, wild_bounds, first, 32), 1);
  EXPECT_STREQ(one, "xx");
  EXPECT_EQ(keyed_op("G", key, 1, buffers, bounds, first, 600), 1);  // record too long: nothing read
  EXPECT_STREQ(one, "xx");
  // Bytes 550 to 557 fit the stated 600-byte record, so the field check alone would accept them;
  // it is the record length over 512 that stops the write.
  const int16_t far_bounds[3] = {0, 550, 558};  // within a 600-byte record, past a block
  std::vector<uint8_t> before = file_bytes("LIST.DAT");
  EXPECT_EQ(keyed_op("S", key, 1, buffers, far_bounds, first, 600), 1);  // nothing written
  EXPECT_EQ(file_bytes("LIST.DAT"), before);
}

}  // namespace
