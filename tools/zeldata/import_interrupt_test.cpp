// An import killed at any step of putting its files in place (each rename or
// link of a complete file over its name) leaves every file whole and telling
// the truth: the old price file with the old volume scale, or the new one
// with the new scale. The test binary's own rename(), link() and linkat()
// (which puts a file written without a name at its name; its naming as a
// temporary file is no step) stand in for the C library's and kill the
// process at the step asked for. A bulk import killed at each
// of its steps leaves each file and the list whole.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "files/change_journal.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

int kill_at_step = 0;  // 0: none
int steps = 0;         // renames and links so far

void step() {
  ++steps;
  if (kill_at_step != 0 && steps == kill_at_step) raise(SIGKILL);
}

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
  step();
  return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

extern "C" int link(const char* from, const char* to) noexcept {
  step();
  return static_cast<int>(syscall(SYS_linkat, AT_FDCWD, from, AT_FDCWD, to, 0));
}

extern "C" int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) noexcept {
  if (std::string_view(to).find("/.zel-") == std::string_view::npos) step();
  return static_cast<int>(syscall(SYS_linkat, from_folder, from, to_folder, to, flags));
}

namespace {

namespace fs = std::filesystem;

const std::string header = "Date,High,Low,Close,Volume\n";

TEST_F(ZeldataTest, AnImportKilledAtTheRenameLeavesTheOldFile) {
  make_list();
  ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", header + "2024-03-04,2,1,1.5,100\n")}), 0) << err_;
  const std::string before = bytes_of(data() + "/IBM.DAT");
  std::string update = write_csv("ibm.csv", header + "2024-03-05,3,2,2.5,200\n");
  EXPECT_EXIT(
      {
        steps = 0;
        kill_at_step = 1;
        run({"import", data(), update});
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EQ(bytes_of(data() + "/IBM.DAT"), before);
  // The complete new file stays behind under its hidden temporary name.
  std::vector<std::string> names = names_in(data());
  ASSERT_EQ(names.size(), 5u);
  EXPECT_EQ(names[0].rfind(".zel-", 0), 0u) << names[0];
  EXPECT_EQ(bytes_of(data() + "/" + names[0]).size(), 1024u);
  // The next run is not disturbed by it.
  ASSERT_EQ(run({"import", data(), update}), 0) << err_;
  ASSERT_EQ(run({"show", data(), "IBM"}), 0);
  EXPECT_EQ(out_,
            "day,date,high,low,close,volume\n16135,2024-03-04,2.00,1.00,1.50,100\n"
            "16136,2024-03-05,3.00,2.00,2.50,200\n");
}

// What show says of KO: its exit status and its rows.
struct Shown {
  int status;
  std::string rows;
  bool operator==(const Shown&) const = default;
};

class KilledImport : public ZeldataTest {
 protected:
  Shown show_ko() {
    int status = run({"show", data(), "KO"});
    return {status, out_};
  }

  void remove_leftovers() {
    for (const std::string& name : names_in(data()))
      if (name.rfind(".zel-", 0) == 0) fs::remove(data() + "/" + name);
  }
};

TEST_F(KilledImport, AtEveryStepOfAnImportThatKeepsAVolumeScale) {
  const std::string ibm = header + "2024-03-04,2,1,1.5,3000000\n2024-03-05,2,1,1.5,3100000\n";
  const std::string ko_small = header + "2024-03-04,2,1,1.5,1234567\n2024-03-05,2,1,1.5,1500015\n";
  struct Case {
    const char* name;
    std::string before;                  // imported into KO first ("" for none)
    bool with_ibm;                       // IBM is imported first, so VOLSCALE.ZEL exists
    std::vector<std::string> options;    // of the import that is killed
    std::string csv;                     // of the import that is killed
  };
  const Case cases[] = {
      {"a new security whose volumes need a scale, beside another", "", true, {"--add"},
       header + "2024-03-04,2,1,1.5,31234567\n2024-03-05,2,1,1.5,25000015\n"},
      {"the first security of the folder, at a scale", "", false, {},
       header + "2024-03-04,2,1,1.5,31234567\n"},
      {"a later day that rewrites the file at a larger scale", ko_small, true, {},
       header + "2024-03-06,2,1,1.5,98765432\n"},
      {"a forced scale that rewrites the file", ko_small, false, {"--volume-divisor", "100"},
       header + "2024-03-06,2,1,1.5,98765432\n"},
      {"a whole new history at another scale", ko_small, true, {"--replace-all"},
       header + "2024-03-04,2,1,1.5,98765432\n2024-03-05,2,1,1.5,1000\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words = {"import", data(), folder_ + "/ko.csv"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    auto set_up = [&] {
      fs::remove_all(data());
      make_list();
      if (c.with_ibm) {
        ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", ibm), "--add"}), 0) << err_;
      }
      if (!c.before.empty()) {
        ASSERT_EQ(run({"import", data(), write_csv("ko.csv", c.before), "--add"}), 0) << err_;
      }
      write_csv("ko.csv", c.csv);
    };
    // The whole run, counting its steps, gives the state after.
    set_up();
    const Shown before = show_ko();
    steps = 0;
    ASSERT_EQ(run(words), 0) << err_;
    const int all_steps = steps;
    const Shown after = show_ko();
    const std::string scales_after = bytes_of(data() + "/VOLSCALE.ZEL");
    ASSERT_EQ(after.status, 0);
    ASSERT_NE(after, before);
    ASSERT_GE(all_steps, 2);
    for (int n = 1; n <= all_steps; ++n) {
      SCOPED_TRACE("killed at step " + std::to_string(n) + " of " + std::to_string(all_steps));
      set_up();
      EXPECT_EXIT(
          {
            steps = 0;
            kill_at_step = n;
            run(words);
          },
          ::testing::KilledBySignal(SIGKILL), "");
      Shown now = show_ko();
      EXPECT_TRUE(now == before || now == after) << now.rows;
      // The files left behind, if any, are the temporary files check names
      // (beside its notes of the short test histories): a new file written
      // without a name leaves none. The next run mends the rest.
      const int checked = run({"check", data()});
      bool leftover = false;
      for (size_t at = 0; at < out_.size(); at = out_.find('\n', at) + 1) {
        bool note = out_.find(": note: ", at) < out_.find('\n', at);
        leftover = leftover || out_.compare(at, 5, ".zel-") == 0;
        EXPECT_TRUE(note || out_.compare(at, 5, ".zel-") == 0) << out_;
      }
      EXPECT_EQ(checked, leftover ? 1 : 0) << out_;
      remove_leftovers();
      ASSERT_EQ(run(words), 0) << err_;
      EXPECT_EQ(show_ko(), after);
      EXPECT_EQ(bytes_of(data() + "/VOLSCALE.ZEL"), scales_after);
      EXPECT_EQ(run({"check", data()}), 0) << out_;
    }
  }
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
