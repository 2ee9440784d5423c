// The records' view of an index (lost records, records past the end) and
// the rebuild of a lost index from the records, on pairs whose records hold
// their key in field 1.
#include "files/pair_rebuild.h"

#include "files/keyed_test_support.h"
#include "platform/dos_files.h"

namespace {

// The length is capped at 8 because a key that fills the field has no zero byte after it. A field
// that starts with zero gives an empty key, which leaves the record out of the index.
std::string field_one(const uint8_t* record, int16_t, std::string&) {
  return std::string(reinterpret_cast<const char*>(record),
                     strnlen(reinterpret_cast<const char*>(record), 8));
}

// Starts each test with 40 keys, KEY1000 to KEY1039, in records 1 to 40, and with the pair closed
// so that a test can damage the files directly. `sound` keeps the walk of the undamaged pair;
// comparing walked() with it later checks keys, record numbers and second fields at once.
class LostIndex : public KeyedFiles {
 protected:
  void SetUp() override {
    KeyedFiles::SetUp();
    open();
    for (int n = 0; n < 40; ++n) {
      std::string k = "KEY" + std::to_string(1000 + n);
      ASSERT_EQ(store(k, k, "v" + std::to_string(n)), 0);
    }
    op("C", "");
    sound = walked();
  }
  // Key, record number and field 2 of every key, in key order.
  std::vector<std::string> walked() {
    open();
    std::vector<std::string> all;
    TestRecord r;
    for (int16_t n = op("F", "", &r); n > 0; n = op("N", "", &r))
      all.push_back(std::string(key) + "@" + std::to_string(n) + "=" + r.two);
    op("C", "");
    return all;
  }
  RecordFindings findings() {
    EXPECT_GT(keyed_open_for_reading("C:\\LIST"), 0);
    RecordFindings found = check_records(keyed_file, test_record_length);
    op("C", "");
    return found;
  }
  // Overwrites two bytes in place, low byte first. Opening for both reading and writing keeps the
  // rest of the file, where writing alone would truncate it.
  void put_word(const std::string& name, int offset, int value) {
    std::fstream f(folder / name, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    f.write(bytes, 2);
  }
  bool rebuild(RebuildReport& report) {
    return rebuild_pair("C:\\LIST", "C:\\REBUILD", "C:\\OLDLIST", test_record_length, field_one,
                        report);
  }
  std::vector<std::string> sound;
};

TEST_F(LostIndex, ASoundPairLosesNothing) {
  RecordFindings found = findings();
  EXPECT_TRUE(found.signed_header);
  EXPECT_EQ(found.indexed, 40);
  EXPECT_EQ(found.holding_data, 40);
  EXPECT_TRUE(found.lost.empty());
  EXPECT_TRUE(found.past_end.empty());
}

TEST_F(LostIndex, FreedRecordsAreNotLostAndUnindexedOnesAre) {
  open();
  ASSERT_EQ(op("D", "KEY1003"), 1);
  ASSERT_EQ(op("D", "KEY1007"), 1);
  op("C", "");
  EXPECT_TRUE(findings().lost.empty());
  // A record holding data beyond the last one the header knows.
  std::ofstream(folder / "LIST.DAT", std::ios::app | std::ios::binary) << std::string(32, 'Z');
  RecordFindings found = findings();
  // The 32 appended bytes make exactly one more record, so the lost one must be the last whole
  // record of the file, whatever its number is.
  EXPECT_EQ(found.lost, (std::vector<int16_t>{static_cast<int16_t>(found.data_records)}));
}

TEST_F(LostIndex, AZeroedRootLosesEveryRecordAndTheRebuildFindsThemAgain) {
  // The word at byte 28 of the first block is the root of index 0. Zeroing it hides the whole
  // index while the records stay untouched.
  put_word("LIST.IDX", 28, 0);
  EXPECT_TRUE(walked().empty());
  RecordFindings found = findings();
  EXPECT_EQ(found.indexed, 0);
  EXPECT_EQ(found.lost.size(), 40u);
  std::vector<uint8_t> old_data = file_bytes("LIST.DAT"), old_index = file_bytes("LIST.IDX");
  RebuildReport report;
  ASSERT_TRUE(rebuild(report)) << report.error;
  EXPECT_EQ(report.kept, 40);
  EXPECT_TRUE(report.left_out.empty());
  EXPECT_EQ(walked(), sound);  // every key, at its old record, with its fields
  open();
  EXPECT_TRUE(problems().empty());
  op("C", "");
  EXPECT_TRUE(findings().lost.empty());
  EXPECT_EQ(file_bytes("OLDLIST.DAT"), old_data);
  EXPECT_EQ(file_bytes("OLDLIST.IDX"), old_index);
  EXPECT_FALSE(std::filesystem::exists(folder / "REBUILD.IDX"));
  EXPECT_FALSE(std::filesystem::exists(folder / "REBUILD.DAT"));
  open();
  EXPECT_EQ(store("NEW", "NEW"), 0);  // records go on after the last one
  EXPECT_EQ(op("G", "NEW"), 1);
  op("C", "");
  EXPECT_EQ(walked().size(), 41u);
}

TEST_F(LostIndex, AnEmptiedIndexIsRebuiltAndFreedRecordsStayFree) {
  open();
  ASSERT_EQ(op("D", "KEY1005"), 1);
  op("C", "");
  std::vector<std::string> expected = walked();
  // Emptying the .IDX takes the free chain with it. Record 6, which held KEY1005, is still left
  // out because a freed record holds no data after its first word; the rebuild puts it on the new
  // chain, and storing NEW below takes it again.
  std::filesystem::resize_file(folder / "LIST.IDX", 0);
  RebuildReport report;
  ASSERT_TRUE(rebuild(report)) << report.error;
  EXPECT_EQ(report.kept, 39);
  EXPECT_EQ(walked(), expected);
  open();
  EXPECT_TRUE(problems().empty());
  EXPECT_EQ(store("NEW", "NEW"), 0);
  op("C", "");
  EXPECT_EQ(walked()[0].substr(0, 10), "KEY1000@1=");
  EXPECT_NE(std::find(walked().begin(), walked().end(), "NEW@6="),
            walked().end());  // the freed record 6
}

TEST_F(LostIndex, TheIndexedRecordOfAKeyWinsAndTheOtherIsToldOf) {
  // Record 41 holds a second record of KEY1002 that the index does not name.
  std::vector<uint8_t> second(32, 0);
  std::memcpy(second.data(), "KEY1002", 7);
  second[8] = 'x';
  std::ofstream out(folder / "LIST.DAT", std::ios::in | std::ios::out | std::ios::binary);
  // Record 41 begins after 40 records of 32 bytes, at byte 1280. The index names record 3 for
  // KEY1002, so the rebuild keeps that one and reports 41.
  out.seekp(40 * 32);
  out.write(reinterpret_cast<const char*>(second.data()), 32);
  out.close();
  RebuildReport report;
  ASSERT_TRUE(rebuild(report)) << report.error;
  ASSERT_EQ(report.left_out.size(), 1u);
  EXPECT_EQ(report.left_out[0].record, 41);
  EXPECT_EQ(report.left_out[0].key, "KEY1002");
  EXPECT_EQ(walked(), sound);
  EXPECT_TRUE(findings().lost.empty());
}

TEST_F(LostIndex, RecordsPastTheEndAreFoundAndTheRebuildTellsWhatIsGone) {
  // Cuts the file to 960 bytes, which leaves records 1 to 30. The ten keys KEY1030 to KEY1039
  // still name records 31 to 40, so they are found past the end and then reported as dropped.
  std::filesystem::resize_file(folder / "LIST.DAT", 32 * 30);
  RecordFindings found = findings();
  EXPECT_EQ(found.past_end.size(), 10u);
  EXPECT_EQ(found.past_end[0].record, 31);
  RebuildReport report;
  ASSERT_TRUE(rebuild(report)) << report.error;
  EXPECT_EQ(report.kept, 30);
  ASSERT_EQ(report.dropped.size(), 10u);
  EXPECT_EQ(report.dropped[0].reason, DropReason::past_end);
  EXPECT_EQ(walked().size(), 30u);
}

TEST_F(LostIndex, ALockedPairIsNotRebuilt) {
  put_word("LIST.IDX", 28, 0);
  std::vector<uint8_t> data = file_bytes("LIST.DAT"), index = file_bytes("LIST.IDX");
  int16_t other = dos_open("C:\\LIST.IDX", DosAccess::read_only);
  // A shared lock is enough to stop the rebuild: its opening succeeds beside it, but begin_change
  // cannot get the exclusive lock. rebuild_pair takes its waiting time from keyed_file, so the 50
  // milliseconds set below keep the test short.
  ASSERT_TRUE(lock_file(other, FileLock::shared, 0));
  keyed_file.lock_wait = 50;
  RebuildReport report;
  // The rebuild's own pair waits as long as any opening does.
  EXPECT_FALSE(rebuild_pair("C:\\LIST", "C:\\REBUILD", "C:\\OLDLIST", test_record_length, field_one,
                            report));
  dos_close(other);
  keyed_file.lock_wait = lock_wait_milliseconds;
  EXPECT_NE(report.error.find("in use by process"), std::string::npos) << report.error;
  EXPECT_EQ(file_bytes("LIST.DAT"), data);
  EXPECT_EQ(file_bytes("LIST.IDX"), index);
  // The backup is written after the lock is won, so a refused rebuild leaves no copy behind.
  EXPECT_FALSE(std::filesystem::exists(folder / "OLDLIST.DAT"));
}

}  // namespace
