// Nothing lost without a word: each kind of damage planted in a folder is
// named by check and what can be recovered is recovered by rebuild; an add
// killed at each of its writes leaves the list as before or after it; a
// ticker whose price file is another security's or one of the system's own
// is refused.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/security.h"
#include "files/change_journal.h"
#include "files/keyed_file.h"
#include "lib/sysparms.h"
#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/file_locks.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

namespace fs = std::filesystem;

// Two trading days; the short-file test expects the second, 2024-03-05, to be named as the last
// day.
const char* const history =
    "Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n2024-03-05,3,2,2.5,200\n";

class DataSafety : public ZeldataTest {
 protected:
  void SetUp() override { make_list(); }

  static std::string ticker(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%07d", n);
    return text;
  }
  // Securities K0000001 ... with a price file each.
  void add_securities(int count) {
    std::string csv = write_csv("prices.csv", history);
    for (int n = 1; n <= count; ++n) {
      ASSERT_EQ(run({"add", data(), ticker(n), "NAME " + std::to_string(n)}), 0) << err_;
      ASSERT_EQ(run({"import", data(), csv, "--symbol", ticker(n)}), 0) << err_;
    }
  }
  std::string listed() {
    EXPECT_EQ(run({"list", data(), "--csv"}), 0) << err_;
    return out_;
  }
  void put_word(const std::string& name, int offset, int value) {
    std::fstream f(data() + "/" + name, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(offset);
    f.put(static_cast<char>(value & 0xFF));
    f.put(static_cast<char>(value >> 8));
  }
  // Every file of the data folder with its bytes.
  std::map<std::string, std::string> folder_bytes() {
    std::map<std::string, std::string> files;
    for (const std::string& name : names_in(data())) files[name] = bytes_of(data() + "/" + name);
    return files;
  }
  // A record under `ticker` stored past the tool, as another program might.
  void plant(const std::string& ticker) {
    std::string error;
    ASSERT_TRUE(use_data_folder(data(), error)) << error;
    ASSERT_GT(open_security_list(), 0);
    char key[security_key_size];
    std::snprintf(key, sizeof key, "%s", ticker.c_str());
    SecurityRecord record{};
    std::snprintf(record.symbol, sizeof record.symbol, "%s", ticker.c_str());
    std::snprintf(record.name, sizeof record.name, "PLANTED");
    record.status[0] = 'A';
    ASSERT_EQ(security_op("S", key, record), 0);
    close_security_list();
  }
  // check's findings; its exit status must be 1.
  std::string findings() {
    EXPECT_EQ(run({"check", data()}), 1) << out_ << err_;
    return out_;
  }
  void expect_clean() { EXPECT_EQ(run({"check", data()}), 0) << out_ << err_; }
};

// Thirty securities are more than the 28 keys that fill a root leaf, so the rebuilt index has to
// cover a list that has outgrown one leaf.
TEST_F(DataSafety, AZeroedRootIsALostIndexThatRebuildRecovers) {
  add_securities(30);
  const std::string before = listed();
  put_word("SECLIST.IDX", 28, 0);
  EXPECT_EQ(run({"list", data()}), 1);
  EXPECT_NE(err_.find("the index lists no security, but SECLIST.DAT holds 30 records"),
            std::string::npos)
      << err_;
  EXPECT_NE(findings().find(
                "SECLIST.IDX: the index lists no security, but SECLIST.DAT holds 30 records: the "
                "index is lost; zeldata rebuild " +
                data()),
            std::string::npos)
      << out_;
  ASSERT_EQ(run({"rebuild", data()}), 0) << err_;
  EXPECT_NE(err_.find("rebuilt the index of the security list: 30 securities"), std::string::npos)
      << err_;
  EXPECT_EQ(listed(), before);
  expect_clean();
  // An add after the rebuild shows that the new index can be written to, not just read.
  EXPECT_EQ(run({"add", data(), "NEW", "NEW"}), 0) << err_;
}

TEST_F(DataSafety, AnEmptiedOrHeaderlessIndexIsLostAndRebuildRecoversEveryRecord) {
  add_securities(5);
  const std::string before = listed();
  const std::string index = bytes_of(data() + "/SECLIST.IDX");
  // The second round damages the folder that the first one rebuilt. Both expect 5 records, which
  // holds because the add in between is refused.
  for (bool empty : {true, false}) {
    SCOPED_TRACE(empty ? "empty" : "headerless");
    std::ofstream out(data() + "/SECLIST.IDX", std::ios::binary | std::ios::trunc);
    // Zeros of the old length keep the file size right, so the loss has to be noticed from the
    // content.
    if (!empty) out << std::string(index.size(), '\0');
    out.close();
    EXPECT_NE(findings().find(
                  "SECLIST.IDX: empty or without its header, but SECLIST.DAT holds 5 records"),
              std::string::npos)
        << out_;
    // An add now would overwrite a record the index lost: it is refused.
    const std::string records = bytes_of(data() + "/SECLIST.DAT");
    EXPECT_EQ(run({"add", data(), "NEW", "NEW"}), 1);
    EXPECT_NE(err_.find("nothing stored"), std::string::npos) << err_;
    // The exit status alone would not show a partial write, so the record file is compared byte
    // for byte.
    EXPECT_EQ(bytes_of(data() + "/SECLIST.DAT"), records);
    ASSERT_EQ(run({"rebuild", data()}), 0) << err_;
    EXPECT_EQ(listed(), before);
    expect_clean();
  }
}

TEST_F(DataSafety, AnEmptyDataFileUnderAFullIndexIsNamed) {
  add_securities(3);
  // Only the data file is emptied; the index still points to records 1 to 3, which is why the
  // message can name each lost security.
  std::ofstream(data() + "/SECLIST.DAT", std::ios::trunc).close();
  EXPECT_NE(findings().find(
                "SECLIST.IDX: 3 securities' records (K0000001 at record 1, K0000002 at record 2, "
                "K0000003 at record 3) lie past the end of SECLIST.DAT (0 records): they are lost; "
                "restore SECLIST.DAT from a copy"),
            std::string::npos)
      << out_;
}

TEST_F(DataSafety, RecordsTheIndexDoesNotReachAreNamed) {
  add_securities(3);
  // A fourth record holding a security, beyond what the index knows.
  std::string record(128, '\0');
  // The key starts at byte 0 and the name at byte 8; the listing after the rebuild shows them as
  // "LOST,LOST".
  record.replace(0, 4, "LOST");
  record.replace(8, 4, "LOST");
  std::fstream f(data() + "/SECLIST.DAT", std::ios::in | std::ios::out | std::ios::binary);
  // Records are 128 bytes and counted from 1, so byte 512 = 4 * 128 starts record 5, the number
  // the message gives.
  f.seekp(512);
  f.write(record.data(), 128);
  f.close();
  EXPECT_NE(findings().find(
                "SECLIST.DAT: 1 record (record 5) holds a security that the index does not reach"),
            std::string::npos)
      << out_;
  ASSERT_EQ(run({"rebuild", data()}), 0) << err_;
  EXPECT_NE(listed().find("LOST,LOST"), std::string::npos) << out_;
}

// A price file cut to a size: shorter than its last day needs, or holding
// its days but not a whole number of blocks (the file is 1024 bytes whole).
TEST_F(DataSafety, AShortPriceFileIsNamed) {
  add_securities(2);
  const std::string file = data() + "/K0000002.DAT";
  ASSERT_EQ(fs::file_size(file), 1024u);
  const struct {
    uintmax_t size;
    std::string finding;
  } cuts[] = {
      {520, "ends before its last day 2024-03-05 (it holds 520 of 542 bytes)"},
      {542, "is cut short: its 542 bytes are not a whole number of 512-byte blocks"},
      {1000, "is cut short: its 1000 bytes are not a whole number of 512-byte blocks"},
  };
  for (const auto& cut : cuts) {
    SCOPED_TRACE(cut.size);
    fs::resize_file(file, cut.size);
    EXPECT_NE(findings().find("K0000002: " + file + " " + cut.finding), std::string::npos) << out_;
  }
  fs::resize_file(file, 1536);  // a whole zero block past the last day is no problem
  expect_clean();
}

TEST_F(DataSafety, FilesLeftBehindAreNamed) {
  add_securities(1);
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // on disk before check runs.
  std::ofstream(data() + "/.zel-Ab12Cd") << "x";
  std::ofstream(data() + "/REBUILD.IDX") << "x";
  std::ofstream(data() + "/OTHER.JNL") << "x";
  std::string found = findings();
  EXPECT_NE(
      found.find(".zel-Ab12Cd: a temporary file of an import or a rebuild that was cut short"),
      std::string::npos)
      << found;
  EXPECT_NE(found.find("REBUILD.IDX: a temporary file"), std::string::npos) << found;
  EXPECT_NE(found.find("OTHER.JNL: the journal of a change cut short of the keyed file OTHER"),
            std::string::npos)
      << found;
}

TEST_F(DataSafety, SecuritiesSharingAPriceFileAreNamedAndNotAdded) {
  add_securities(1);
  ASSERT_EQ(run({"add", data(), "IBM", "IBM"}), 0);
  ASSERT_EQ(run({"add", data(), "AUX", "AUX"}), 0);
  for (const auto& [symbol, owner] : {std::pair<const char*, const char*>{"ibm", "IBM"},
                                      {"Ibm", "IBM"},
                                      {"AUXXX", "AUX"},
                                      {"auxxx", "AUX"}}) {
    SCOPED_TRACE(symbol);
    EXPECT_EQ(run({"add", data(), symbol, "ANOTHER"}), 1);
    EXPECT_NE(err_.find(std::string("the price file of the security ") + owner), std::string::npos)
        << err_;
    EXPECT_NE(err_.find("nothing stored"), std::string::npos) << err_;
  }
  EXPECT_EQ(run({"add", data(), "IBM", "IBM CORP"}), 0);  // its own file
  EXPECT_EQ(run({"import", data(), write_csv("prices.csv", history), "--symbol", "ibm"}), 1);
  EXPECT_NE(err_.find("the price file of the security IBM"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(data() + "/ibm.DAT"));
  EXPECT_FALSE(fs::exists(data() + "/IBM.DAT"));
  plant("ibm");
  EXPECT_NE(findings().find("IBM, ibm: these securities share one price file, IBM.DAT"),
            std::string::npos)
      << out_;
}

TEST_F(DataSafety, AToolThatCannotHaveALockSaysWhoHoldsItAndChangesNothing) {
  add_securities(2);
  keyed_file.lock_wait = 100;
  const std::string list = bytes_of(data() + "/SECLIST.DAT") + bytes_of(data() + "/SECLIST.IDX");
  const std::string prices = bytes_of(data() + "/K0000001.DAT");
  const std::string holder = "in use by process " + std::to_string(getpid()) + " (";
  for (const char* file : {"SECLIST.IDX", "K0000001.DAT"}) {
    SCOPED_TRACE(file);
    int16_t handle = dos_open(data_file(file).c_str(), DosAccess::read_write);
    ASSERT_TRUE(lock_file(handle, FileLock::exclusive, 0));
    if (std::string(file) == "SECLIST.IDX") {
      EXPECT_EQ(run({"add", data(), "NEW", "NEW"}), 1);
      EXPECT_NE(err_.find(holder), std::string::npos) << err_;
      EXPECT_NE(err_.find("nothing stored"), std::string::npos) << err_;
      EXPECT_EQ(run({"list", data()}), 1);
      EXPECT_NE(err_.find(holder), std::string::npos) << err_;
      EXPECT_EQ(bytes_of(data() + "/SECLIST.DAT") + bytes_of(data() + "/SECLIST.IDX"), list);
    } else {
      EXPECT_EQ(run({"import", data(), write_csv("new.csv", history), "--symbol", "K0000001",
                     "--replace"}),
                1);
      EXPECT_NE(err_.find(holder), std::string::npos) << err_;
      EXPECT_EQ(run({"show", data(), "K0000001"}), 1);
      EXPECT_NE(err_.find(holder), std::string::npos) << err_;
    }
    dos_close(handle);
    ASSERT_TRUE(use_data_folder(data(), err_)) << err_;
  }
  EXPECT_EQ(bytes_of(data() + "/K0000001.DAT"), prices);
  keyed_file.lock_wait = lock_wait_milliseconds;
}

// check reads a price file under its lock: one held past the wait is a
// finding that names the holder, not a file read while it changes; the
// other security's file is checked as ever (no problem of its own).
TEST_F(DataSafety, CheckNamesAPriceFileItCannotLockAndReadsNothingOfIt) {
  add_securities(2);
  keyed_file.lock_wait = 100;
  int16_t handle = dos_open(data_file("K0000001.DAT").c_str(), DosAccess::read_write);
  ASSERT_TRUE(lock_file(handle, FileLock::exclusive, 0));
  const std::string found = findings();
  EXPECT_NE(found.find("K0000001: " + data() + "/K0000001.DAT is in use by process " +
                       std::to_string(getpid()) + " ("),
            std::string::npos)
      << found;
  EXPECT_NE(found.find("which is changing it; not checked"), std::string::npos) << found;
  EXPECT_NE(err_.find("2 securities, 1 problem"), std::string::npos) << err_;
  dos_close(handle);
  keyed_file.lock_wait = lock_wait_milliseconds;
  expect_clean();
}

// An add that splits the root leaf, killed at each step of its change in
// turn: the list is then as before or after the add, and checks clean once
// it has been opened again.
int kill_at = -1;
// Counts the hook's calls. While kill_at is -1 no count matches, so a run only measures how many
// steps the change has.
int steps_taken = 0;

void kill_at_step(ChangeStep) {
  // The count is compared before it goes up, so kill_at 0 dies at the first step. SIGKILL cannot
  // be caught: no destructor, buffer flush or exit handler gets to tidy up.
  if (steps_taken++ == kill_at) raise(SIGKILL);
}

TEST_F(DataSafety, AnAddKilledAtEachOfItsWritesLeavesTheListBeforeOrAfterIt) {
  add_securities(28);  // 28 keys of 8 bytes fill the root leaf
  const fs::path saved = folder_ + "/saved";
  // The saved copy holds the 28-key list, and each round starts from it; otherwise a round would
  // begin with what the previous kill left.
  fs::copy(data(), saved);
  const std::string before = listed();
  // This first run is not killed. It yields the number of steps and the listing after a completed
  // add; with 7 steps, for example, the loop would kill at 0 to 6.
  set_change_step_hook(kill_at_step);
  ASSERT_EQ(run({"add", data(), ticker(29), "SPLITS"}), 0) << err_;
  // The hook is taken out before listing, so that steps of other commands are neither counted nor
  // killed.
  set_change_step_hook(nullptr);
  const int steps = steps_taken;
  const std::string after = listed();
  ASSERT_GT(steps, 6);
  for (kill_at = 0; kill_at < steps; ++kill_at) {
    SCOPED_TRACE("killed at step " + std::to_string(kill_at));
    fs::remove_all(data());
    fs::copy(saved, data());
    // The statement runs in a child process, so the kill spares the test and the child's hook
    // never reaches the parent. The child inherits the parent's count and has to reset it.
    // Reaching exit(0) means that no kill happened, which fails the expectation.
    EXPECT_EXIT(
        {
          steps_taken = 0;
          set_change_step_hook(kill_at_step);
          run({"add", data(), ticker(29), "SPLITS"});
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    std::string now = listed();  // opening the list rolls back what was cut short
    EXPECT_TRUE(now == before || now == after) << now;
    // The order matters: the listing above has already opened the list and undone a partial
    // change, so check has to find nothing left over.
    expect_clean();
  }
}

}  // namespace

// Records the index reaches that no security holds: a block zeroed or
// filled with 0xFF, a symbol field that is not its key, a status or a
// first date no record holds. check names each; rebuild keeps every record
// it can read and names what it drops.
TEST_F(DataSafety, DamagedRecordsTheIndexReachesAreNamed) {
  struct Case {
    const char* what;
    int offset;         // in SECLIST.DAT
    std::string bytes;  // written there
    std::string finding;
    std::string rebuilt;  // a line of rebuild's, empty when it keeps every record
  };
  const Case cases[] = {
      {"zeroed block", 0, std::string(512, '\0'),
       "K0000001: its record 1 in SECLIST.DAT is empty (all zero): restore SECLIST.DAT from a "
       "copy, or store the security again (zeldata add " +
           data() + " K0000001 NAME ...)",
       "dropped K0000004: the old index named its record 4, which is empty or free"},
      {"0xFF block", 0, std::string(512, '\xFF'),
       "K0000002: its record 2 in SECLIST.DAT is damaged: its symbol field holds the byte 0xFF, "
       "which no ticker holds",
       "left out record 3: its symbol field holds the byte 0xFF, which no ticker holds\n"
       "left out record 4: its symbol field holds the byte 0xFF, which no ticker holds\n"
       "dropped K0000001: the old index named its record 1, which is left out (above)"},
      {"other ticker", 128, "K0000009",
       "K0000002: its record 2 in SECLIST.DAT holds the ticker K0000009, not its key",
       "dropped K0000002: the old index named its record 2, which holds another ticker, indexed "
       "under it now"},
      {"empty symbol", 256, std::string(8, '\0'),
       "K0000003: its record 3 in SECLIST.DAT is damaged: its symbol field is empty",
       "left out record 3: its symbol field is empty"},
      {"status", 128 + 49, "a",
       "K0000002: its record 2 in SECLIST.DAT is damaged: its status is the byte 0x61, not an "
       "upper-case letter or blank",
       ""},
      {"type", 43, "\x01",
       "K0000001: its record 1 in SECLIST.DAT is damaged: its type is the byte 0x01", ""},
      {"first date", 384 + 50, "13/45/24",
       "K0000004: its record 4 in SECLIST.DAT is damaged: its first date \"13/45/24\" is not blank "
       "or a date MM/DD/YY",
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data());
    make_list();
    add_securities(5);
    expect_clean();
    {
      std::fstream f(data() + "/SECLIST.DAT", std::ios::in | std::ios::out | std::ios::binary);
      f.seekp(c.offset);
      f.write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    EXPECT_NE(findings().find(c.finding), std::string::npos) << out_;
    const std::string before = listed();
    ASSERT_EQ(run({"rebuild", data()}), 0) << err_;
    if (c.rebuilt.empty()) {
      EXPECT_EQ(err_.find("left out"), std::string::npos) << err_;
      EXPECT_EQ(err_.find("dropped"), std::string::npos) << err_;
      EXPECT_EQ(listed(), before);
    } else {
      EXPECT_NE(err_.find(c.rebuilt), std::string::npos) << err_;
    }
  }
}

TEST_F(DataSafety, RefusedFromEverySourceAndCleanedWithoutTouchingTheFile) {
  struct Case {
    const char* ticker;
    const char* file;  // its price file
  };
  for (const Case& c : {Case{"SECLIST", "SECLIST.DAT"}, Case{"seclist", "SECLIST.DAT"},
                        Case{"REBUILD", "REBUILD.DAT"}, Case{"OLDLIST", "OLDLIST.DAT"}}) {
    SCOPED_TRACE(c.ticker);
    const std::string ticker = c.ticker;
    const std::string refusal = "the price file of " + ticker + " would be " + c.file + ", ";
    fs::remove_all(data());
    make_list();
    const std::string many = write_csv("dl.csv", "Symbol,Date,High,Low,Close,Volume\n" + ticker +
                                                     ",2024-03-04,2,1,1.5,100\n" + ticker +
                                                     ",2024-03-05,3,2,2.5,200\n");
    const std::string named = write_csv(ticker + ".csv", history);
    const std::vector<std::vector<std::string>> refused = {
        {"add", data(), ticker, "X"},
        {"import", data(), many, "--add", "--replace-all"},
        {"import", data(), many, "--add"},
        {"import", data(), named, "--add"},
        {"import", data(), write_csv("prices.csv", history), "--symbol", ticker, "--add"},
    };
    // On an empty list, then on one that lists a security.
    std::map<std::string, std::string> before;
    for (bool empty : {true, false}) {
      if (!empty) add_securities(1);
      before = folder_bytes();
      // Another moment than the list's making: an opening stamp would show.
      use_virtual_clock({2025, 1, 2, 10, 11, 12});
      for (const std::vector<std::string>& words : refused) {
        SCOPED_TRACE(words[0] + " " + words[2] + (empty ? " on an empty list" : ""));
        EXPECT_NE(run(words), 0);
        // A file's name gives its ticker in capitals.
        EXPECT_NE(err_.find(std::string(" would be ") + c.file + ", "), std::string::npos) << err_;
        EXPECT_NE(err_.find("choose another ticker"), std::string::npos) << err_;
        EXPECT_EQ(folder_bytes(), before);
      }
      use_system_clock();
    }

    // Already listed: check names it, --prices is refused, remove and rebuild clean it.
    plant(ticker);
    const std::map<std::string, std::string> planted = folder_bytes();
    EXPECT_EQ(run({"check", data()}), 1);
    EXPECT_NE(out_.find(ticker + ": " + refusal), std::string::npos) << out_;
    EXPECT_EQ(run({"remove", data(), ticker, "--prices"}), 1);
    EXPECT_NE(err_.find(refusal), std::string::npos) << err_;
    EXPECT_NE(err_.find("leave out --prices"), std::string::npos) << err_;
    EXPECT_EQ(folder_bytes(), planted);
    EXPECT_EQ(run({"remove", data(), ticker}), 0) << err_;
    EXPECT_EQ(listed().find(ticker + ","), std::string::npos) << out_;
    EXPECT_EQ(run({"check", data()}), 0) << out_ << err_;

    plant(ticker);
    ASSERT_EQ(run({"rebuild", data()}), 0) << err_;
    EXPECT_NE(err_.find(": " + refusal), std::string::npos) << err_;
    EXPECT_NE(err_.find("dropped " + ticker + ": "), std::string::npos) << err_;
    const std::string after = listed();
    EXPECT_EQ(after.find(ticker + ","), std::string::npos) << after;
    EXPECT_NE(after.find("K0000001,NAME 1"), std::string::npos) << after;
    EXPECT_EQ(bytes_of(data() + "/K0000001.DAT"), before.at("K0000001.DAT"));
  }
}

// An import into an empty list that fails says "nothing was written" only
// where nothing was: here each price file is written and its listing then
// fails (the list's journal cannot be made).
TEST_F(DataSafety, AFailedImportSaysWhichPriceFilesItWrote) {
  fs::create_symlink("/nonexistent/journal", data() + "/SECLIST.JNL");
  const std::string csv = write_csv("dl.csv",
                                    "Symbol,Date,High,Low,Close,Volume\n"
                                    "AAA,2024-03-04,2,1,1.5,100\nBBB,2024-03-04,2,1,1.5,100\n"
                                    "AAA,2024-03-05,2,1,1.5,100\nBBB,2024-03-05,2,1,1.5,100\n");
  EXPECT_EQ(run({"import", data(), csv, "--add"}), 1);
  ASSERT_TRUE(fs::exists(data() + "/AAA.DAT"));
  EXPECT_NE(err_.find("2 securities failed (above); nothing was written for them but the price "
                      "files of AAA and BBB"),
            std::string::npos)
      << err_;
}
