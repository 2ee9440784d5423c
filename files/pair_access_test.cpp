// The pair's lock against another holder (another handle of the .IDX in
// this process: its locks meet ours as another process's would), and the
// opening for reading only.
#include "files/pair_access.h"

#include "files/keyed_test_support.h"
#include "platform/dos_files.h"

namespace {

class PairLocks : public KeyedFiles {
 protected:
  void SetUp() override {
    KeyedFiles::SetUp();
    open();
    for (const char* k : {"AA", "BB", "CC"}) store(k, k);
    op("C", "");
    keyed_file.lock_wait = 50;
  }
  void TearDown() override {
    if (other >= 0) dos_close(other);
    keyed_file.lock_wait = lock_wait_milliseconds;
    KeyedFiles::TearDown();
  }
  void hold(FileLock kind) {
    other = dos_open("C:\\LIST.IDX", DosAccess::read_write);
    ASSERT_TRUE(lock_file(other, kind, 0));
  }
  std::pair<std::vector<uint8_t>, std::vector<uint8_t>> pair_bytes() const {
    return {file_bytes("LIST.DAT"), file_bytes("LIST.IDX")};
  }
  int16_t other = -1;
};

TEST_F(PairLocks, AnOpeningWaitsForAChangeAndThenGivesUpNamingTheHolder) {
  hold(FileLock::exclusive);
  auto before = pair_bytes();
  test_pc_set_clock(2001, 1, 1, 1, 1, 1);
  EXPECT_EQ(open(), keyed_locked);
  EXPECT_EQ(keyed_file.trouble, KeyedTrouble::locked);
  EXPECT_EQ(keyed_file.holder.process, getpid());
  EXPECT_EQ(keyed_file.data_handle, -1);
  EXPECT_EQ(op("F", ""), 0);  // nothing is read from a pair not open
  EXPECT_EQ(pair_bytes(), before);
  dos_close(other);
  other = -1;
  EXPECT_GT(open(), 0);
  EXPECT_EQ(walk().size(), 3u);
}

TEST_F(PairLocks, ReadersShareThePairAndAChangeWaitsForThem) {
  hold(FileLock::shared);
  ASSERT_GT(open(), 0);
  EXPECT_EQ(walk().size(), 3u);
  auto before = pair_bytes();
  EXPECT_EQ(store("DD", "d"), -1);
  EXPECT_EQ(keyed_file.trouble, KeyedTrouble::locked);
  EXPECT_EQ(op("D", "AA"), -1);
  EXPECT_EQ(pair_bytes(), before);
  EXPECT_EQ(walk().size(), 3u);  // still readable: the shared lock came back
  dos_close(other);
  other = -1;
  EXPECT_EQ(store("DD", "d"), 0);
  EXPECT_EQ(keyed_file.trouble, KeyedTrouble::none);
  EXPECT_EQ(walk().size(), 4u);
}

TEST_F(PairLocks, AChangeSeesWhatAnotherProcessChangedMeanwhile) {
  ASSERT_GT(open(), 0);
  KeyedFile mine = keyed_file;
  // While this one waits for its change (its shared lock let go), another
  // user of the pair stores keys that split the root leaf: the root moves
  // while this one still holds the old root in memory.
  unlock_file(mine.index_handle);
  keyed_file = KeyedFile{};
  keyed_file.lock_wait = 50;
  ASSERT_GT(open(), 0);
  for (int n = 0; n < 40; ++n) ASSERT_EQ(store("K" + std::to_string(1000000 + n)), 0);
  ASSERT_NE(word(block("LIST.IDX", 1), 28), mine.roots[0]);
  op("C", "");
  keyed_file = mine;
  EXPECT_EQ(store("ZZ", "z"), 0);
  EXPECT_EQ(walk().size(), 44u);
  EXPECT_TRUE(problems().empty());
}

TEST_F(PairLocks, AChangeFollowsAPairRenamedIntoPlace) {
  ASSERT_GT(open("C:\\NEW"), 0);
  for (const char* k : {"XX", "YY"}) store(k, k);
  op("C", "");
  ASSERT_GT(open(), 0);
  // Another process renames a new pair over this one's files (as a rebuild
  // does) while this one waits for its change.
  unlock_file(keyed_file.index_handle);
  std::filesystem::rename(folder / "NEW.IDX", folder / "LIST.IDX");
  std::filesystem::rename(folder / "NEW.DAT", folder / "LIST.DAT");
  EXPECT_EQ(store("ZZ", "z"), 0);
  EXPECT_EQ(walk().size(), 3u);  // XX, YY and ZZ: the change went into the new pair
  EXPECT_EQ(op("G", "AA"), 0);
  EXPECT_TRUE(problems().empty());
}

TEST_F(PairLocks, ChangesMadeAsOneHoldTheLockThroughout) {
  ASSERT_GT(open(), 0);
  int16_t data = keyed_file.data_handle;
  ASSERT_TRUE(keyed_begin_changes());
  other = dos_open("C:\\LIST.IDX", DosAccess::read_only);
  EXPECT_EQ(store("DD", "d"), 0);
  EXPECT_FALSE(lock_file(other, FileLock::shared, 0));
  EXPECT_EQ(op("G", "DD"), 1);
  EXPECT_EQ(op("D", "AA"), 1);
  EXPECT_EQ(keyed_file.data_handle, data);  // no reopening in between
  EXPECT_FALSE(lock_file(other, FileLock::shared, 0));
  ASSERT_TRUE(keyed_end_changes());
  EXPECT_TRUE(lock_file(other, FileLock::shared, 0));  // readers are back
  EXPECT_FALSE(std::filesystem::exists(folder / "LIST.JNL"));
  EXPECT_EQ(walk().size(), 3u);
  EXPECT_FALSE(keyed_begin_changes());  // the other reader is still there
  EXPECT_EQ(keyed_file.trouble, KeyedTrouble::locked);
  dos_close(other);
  other = -1;
  hold(FileLock::shared);
  EXPECT_FALSE(keyed_begin_changes());
  EXPECT_EQ(keyed_file.trouble, KeyedTrouble::locked);
}

TEST_F(PairLocks, OpeningForReadingWritesNothing) {
  auto before = pair_bytes();
  test_pc_set_clock(2001, 1, 1, 1, 1, 1);
  ASSERT_GT(keyed_open_for_reading("C:\\LIST"), 0);
  EXPECT_TRUE(keyed_file.read_only);
  EXPECT_FALSE(dos_handle_writable(keyed_file.index_handle));
  EXPECT_EQ(walk().size(), 3u);
  EXPECT_EQ(op("G", "BB"), 1);
  EXPECT_EQ(store("DD", "d"), -1);
  EXPECT_EQ(keyed_file.trouble, KeyedTrouble::read_only);
  EXPECT_EQ(op("D", "AA"), -1);
  op("C", "");
  EXPECT_EQ(pair_bytes(), before);  // not even the opening stamp
}

TEST_F(PairLocks, AnIndexWithoutRootReadsAsEmptyWhenOpenedForReading) {
  std::filesystem::remove(folder / "LIST.DAT");
  std::filesystem::remove(folder / "LIST.IDX");
  open();
  op("C", "");
  auto before = pair_bytes();
  ASSERT_GT(keyed_open_for_reading("C:\\LIST"), 0);
  EXPECT_EQ(op("G", "AA"), 0);
  EXPECT_EQ(op("F", ""), 0);
  op("C", "");
  EXPECT_EQ(pair_bytes(), before);  // no root made
  EXPECT_LT(keyed_open_for_reading("C:\\NONE"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder / "NONE.DAT"));
}

}  // namespace
