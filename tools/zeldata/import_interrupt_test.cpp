// An import killed at the moment it renames the new price file into place
// leaves the old file whole (the test binary's own rename() stands in for
// the C library's and kills the process when asked to); a bulk import
// killed at each of its steps leaves each file and the list whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/change_journal.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

bool kill_at_rename = false;

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  if (kill_at_rename) raise(SIGKILL);
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {

namespace fs = std::filesystem;

TEST_F(ZeldataTest, AnImportKilledAtTheRenameLeavesTheOldFile) {
  make_list();
  const std::string header = "Date,High,Low,Close,Volume\n";
  ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", header + "2024-03-04,2,1,1.5,100\n")}), 0) << err_;
  const std::string before = bytes_of(data() + "/IBM.DAT");
  std::string update = write_csv("ibm.csv", header + "2024-03-05,3,2,2.5,200\n");
  EXPECT_EXIT(
      {
        kill_at_rename = true;
        run({"import", data(), update});
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(bytes_of(data() + "/IBM.DAT"), before);
  // The complete new file stays behind under its hidden temporary name.
  std::vector<std::string> names = names_in(data());
  ASSERT_EQ(names.size(), 4u);
  EXPECT_EQ(names[0].rfind(".zel-", 0), 0u) << names[0];
  EXPECT_EQ(bytes_of(data() + "/" + names[0]).size(), 1024u);
  // The next run is not disturbed by it.
  ASSERT_EQ(run({"import", data(), update}), 0) << err_;
  ASSERT_EQ(run({"show", data(), "IBM"}), 0);
  EXPECT_EQ(out_,
            "day,date,high,low,close,volume\n16135,2024-03-04,2.00,1.00,1.50,100\n"
            "16136,2024-03-05,3.00,2.00,2.50,200\n");
}

}  // namespace

// A bulk import that updates a listed security and adds two new ones, killed
// at each of its steps in turn (each file written under its temporary name,
// the files synced, each put in place, the folder synced, then each step of
// the list's one change): each price file is then old or new, the list as
// before or after the run, check finds nothing wrong, and the same import
// run again ends as the whole run does.
namespace {

int kill_at = -1;
int steps_taken = 0;
std::vector<std::string> steps_seen;

void take_step(const std::string& name) {
  steps_seen.push_back(name);
  if (steps_taken++ == kill_at) raise(SIGKILL);
}

void batch_step(BatchStep step) {
  const char* names[] = {"write_file", "sync_files", "put_file", "sync_folder"};
  take_step(names[static_cast<int>(step)]);
}

void change_step(ChangeStep step) {
  take_step(step == ChangeStep::make_journal ? "make_journal" : "list");
}

void count_steps() {
  steps_taken = 0;
  steps_seen.clear();
  set_batch_step_hook(batch_step);
  set_change_step_hook(change_step);
}

void stop_counting() {
  set_batch_step_hook(nullptr);
  set_change_step_hook(nullptr);
}

TEST_F(ZeldataTest, ABulkImportKilledAtEachStepLeavesEachFileOldOrNewAndTheListBeforeOrAfter) {
  make_list();
  const std::string header = "Date,High,Low,Close,Volume\n";
  const std::string csv = folder_ + "/csv";
  fs::create_directory(csv);
  std::ofstream(csv + "/aaa.csv") << header << "2024-03-04,2,1,1.5,100\n2024-03-05,3,2,2.5,200\n";
  ASSERT_EQ(run({"import", data(), csv, "--add"}), 0) << err_;
  std::ofstream(csv + "/aaa.csv") << header << "2024-03-06,3,2,2.5,200\n";
  std::ofstream(csv + "/bbb.csv") << header << "2024-03-04,4,3,3.5,300\n2024-03-05,4,3,3.5,300\n";
  std::ofstream(csv + "/ccc.csv") << header << "2024-03-04,5,4,4.5,400\n2024-03-05,6,5,5.5,500\n";
  const fs::path saved = folder_ + "/saved";
  fs::copy(data(), saved);
  auto listed = [&] {
    EXPECT_EQ(run({"list", data(), "--csv"}), 0) << err_;
    return out_;
  };
  const char* const files[] = {"AAA.DAT", "BBB.DAT", "CCC.DAT"};
  auto contents = [&] {
    std::vector<std::string> bytes;
    for (const char* file : files)
      bytes.push_back(fs::exists(data() + "/" + file) ? bytes_of(data() + "/" + file) : "none");
    return bytes;
  };
  const std::vector<std::string> old_files = contents();
  const std::string old_list = listed();

  count_steps();
  ASSERT_EQ(run({"import", data(), csv, "--add"}), 0) << err_;
  stop_counting();
  const int steps = steps_taken;
  const std::vector<std::string> new_files = contents();
  const std::string new_list = listed();
  // The files durable together before any is put in place, the folder
  // synced once, and the two additions one change of the list.
  const std::vector<std::string> order(steps_seen.begin(), steps_seen.begin() + 8);
  EXPECT_EQ(order, (std::vector<std::string>{"write_file", "write_file", "write_file", "sync_files",
                                             "put_file", "put_file", "put_file", "sync_folder"}));
  EXPECT_EQ(std::count(steps_seen.begin(), steps_seen.end(), "make_journal"), 1);
  ASSERT_GT(steps, 10);
  ASSERT_NE(old_list, new_list);

  for (kill_at = 0; kill_at < steps; ++kill_at) {
    SCOPED_TRACE("killed at step " + std::to_string(kill_at));
    fs::remove_all(data());
    fs::copy(saved, data());
    EXPECT_EXIT(
        {
          count_steps();
          run({"import", data(), csv, "--add"});
          std::exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    std::vector<std::string> now = contents();
    for (size_t i = 0; i < now.size(); ++i)
      EXPECT_TRUE(now[i] == old_files[i] || now[i] == new_files[i]) << files[i];
    std::string list = listed();  // opening the list rolls back what was cut short
    EXPECT_TRUE(list == old_list || list == new_list) << list;
    EXPECT_EQ(run({"check", data()}), 0) << out_ << err_;
    EXPECT_EQ(run({"import", data(), csv, "--add"}), 0) << err_;
    EXPECT_EQ(contents(), new_files);
    EXPECT_EQ(listed(), new_list);
  }
  kill_at = -1;
}

}  // namespace
