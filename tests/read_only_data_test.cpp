// Data that may only be read: a read-only copy of a generated market (files
// and folder without write permission) gives the data tool's reads and the
// report program's Expert Analysis the same as the writable original, and no
// file of it changes. A folder that cannot be read at all is an error with
// the reason. The runs on the copy are made by a user without write access:
// as root, a child process that has become the user nobody. On the writable
// original too, a read past the end of the price files or of one cut short
// changes none of them.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/price_file.h"
#include "exprpt_test_support.h"
#include "files/change_journal.h"
#include "files/keyed_file.h"
#include "tools/zeldata/zeldata.h"

namespace {

using namespace exprpt_support;
namespace fs = std::filesystem;

constexpr uid_t nobody = 65534;

// Every file of a folder with its bytes and its modification time.
std::map<std::string, std::pair<std::string, int64_t>> state_of(const std::string& folder) {
  std::map<std::string, std::pair<std::string, int64_t>> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    struct stat info {};
    stat(entry.path().c_str(), &info);
    files[entry.path().filename()] = {bytes.str(),
                                      info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec};
  }
  return files;
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string text_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReadOnlyData : public ExprptTest {
 protected:
  void SetUp() override {
    ExprptTest::SetUp();
    std::ostringstream out, err;
    ASSERT_EQ(run_zeldata({"demo", data_folder(), "--securities", "12", "--years", "2", "--end",
                           "2024-06-28"},
                          out, err),
              0)
        << err.str();
    // The user without write access must reach the folders.
    fs::permissions(folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(out_folder());
    fs::permissions(out_folder(), fs::perms::all);
    fs::permissions(fs::path(folder()) / "SYSPARMS.IDX", fs::perms::others_read,
                    fs::perm_options::add);
  }
  void TearDown() override {
    if (fs::exists(read_only_folder())) fs::permissions(read_only_folder(), fs::perms::owner_all);
    ExprptTest::TearDown();
  }

  std::string read_only_folder() const { return folder() + "/readonly"; }
  fs::path out_folder() const { return fs::path(folder()) / "out"; }

  // A copy of the data folder with no write permission anywhere.
  void make_read_only_copy() {
    fs::copy(data_folder(), read_only_folder());
    for (const auto& entry : fs::directory_iterator(read_only_folder()))
      fs::permissions(entry.path(),
                      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(read_only_folder(), fs::perms::owner_read | fs::perms::owner_exec |
                                            fs::perms::group_read | fs::perms::group_exec |
                                            fs::perms::others_read | fs::perms::others_exec);
  }

  // The data tool's reads and the printed Expert Analysis on the data folder
  // `folder`, each output into the file of its name in out_folder().
  void read_everything(const std::string& folder, const std::string& tag) {
    std::string error;
    ASSERT_TRUE(use_data_folder(folder, error)) << error;
    auto zeldata = [&](const std::string& name, const std::vector<std::string>& words) {
      std::ostringstream out, err;
      int status = run_zeldata(words, out, err);
      write_text(out_folder() / (tag + name),
                 std::to_string(status) + "\n" + out.str() + err.str());
    };
    zeldata("list", {"list", folder, "--csv"});
    zeldata("explain", {"explain", folder, "SYN0003", "--date", "2024-06-28"});
    zeldata("show", {"show", folder, "SYN0004"});
    zeldata("check", {"check", folder});
    ASSERT_TRUE(use_data_folder(folder, error)) << error;
    reset_printers();
    ProgramRun report = run_item(0, "P");
    write_text(out_folder() / (tag + "report"), std::to_string(report.status) + "\n" + printed());
  }

  // Runs `work` in a child process as a user who cannot write the copy.
  static void as_reader(const std::function<void()>& work) {
    EXPECT_EXIT(
        {
          if (geteuid() == 0 &&
              (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
            std::_Exit(9);
          work();
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
};

TEST_F(ReadOnlyData, ReadsGiveWhatTheWritableOriginalGivesAndChangeNothing) {
  make_read_only_copy();
  read_everything(data_folder(), "writable-");
  const auto before = state_of(read_only_folder());
  as_reader([&] { read_everything(read_only_folder(), "readonly-"); });
  for (const char* name : {"list", "explain", "show", "check", "report"}) {
    SCOPED_TRACE(name);
    std::string original = text_of(out_folder() / (std::string("writable-") + name));
    std::string copy = text_of(out_folder() / (std::string("readonly-") + name));
    if (std::string(name) == "check") {
      // The same findings; only the folder named in them differs.
      EXPECT_EQ(copy.substr(0, 2), original.substr(0, 2)) << copy;
      continue;
    }
    ASSERT_FALSE(copy.empty());
    EXPECT_EQ(copy, original);
  }
  EXPECT_EQ(text_of(out_folder() / "readonly-list").substr(0, 2), "0\n");
  EXPECT_NE(text_of(out_folder() / "readonly-report").find("Expert Analysis Report"),
            std::string::npos);
  EXPECT_EQ(state_of(read_only_folder()), before);  // not even the opening stamp
}

// On the writable original: SYN0003's file cut right after the record of
// its last day (a copy that stopped there, its last block short) reads as it
// did whole, and the data tool's reads and the report program on the last
// day there is, 16 September 2069, far past every file's end, change no
// price file.
TEST_F(ReadOnlyData, ReadsPastTheEndOrOfAFileCutShortChangeNoPriceFile) {
  auto zeldata = [](const std::vector<std::string>& words) {
    std::ostringstream out, err;
    int status = run_zeldata(words, out, err);
    return std::to_string(status) + "\n" + out.str() + err.str();
  };
  const std::string whole = zeldata({"explain", data_folder(), "SYN0003"});
  ASSERT_NE(whole.find("latest trading day 2024-06-28"), std::string::npos) << whole;
  const std::string file = data_folder() + "/SYN0003.DAT";
  PriceHeader header;
  decode_price_header(reinterpret_cast<const uint8_t*>(text_of(file).data()), header);
  const RecordPlace last = day_record_place(header.first_day, header.last_day);
  fs::resize_file(file, (last.block - 1) * block_size + last.offset + day_record_size);
  ASSERT_NE(fs::file_size(file) % block_size, 0u);

  const auto before = state_of(data_folder());
  EXPECT_EQ(zeldata({"explain", data_folder(), "SYN0003"}), whole);
  const std::string end = "2069-09-16";
  for (const char* ticker : {"SYN0003", "SYN0004"}) {
    const std::string explained = zeldata({"explain", data_folder(), ticker, "--date", end});
    EXPECT_NE(explained.find("latest trading day 2024-06-28"), std::string::npos) << explained;
  }
  EXPECT_EQ(zeldata({"report", "expert", data_folder(), "--date", end, "--csv"}).substr(0, 2),
            "0\n");
  const std::string chart = (out_folder() / "chart.svg").string();
  EXPECT_EQ(zeldata({"chart", data_folder(), "SYN0005", "--date", end, "-o", chart}).substr(0, 2),
            "0\n");
  EXPECT_EQ(zeldata({"show", data_folder(), "SYN0003"}).substr(0, 2), "0\n");
  std::string error;
  ASSERT_TRUE(use_data_folder(data_folder(), error)) << error;
  reset_printers();
  ProgramRun report = run({"S", "32767", "3", "0"}, "P");
  EXPECT_EQ(report.status, 0);
  EXPECT_NE(printed().find("Expert Analysis Report"), std::string::npos);
  const auto after = state_of(data_folder());
  EXPECT_EQ(after.size(), before.size());
  for (const auto& [name, was] : before) {
    if (name.rfind("SECLIST.", 0) == 0) continue;  // the report program stamps the list it opens
    const auto now = after.find(name);
    ASSERT_NE(now, after.end()) << name;
    EXPECT_TRUE(now->second == was) << name << ": " << was.first.size() << " bytes, now "
                                    << now->second.first.size();
  }
}

TEST_F(ReadOnlyData, AFolderThatCannotBeReadIsAnErrorWithTheReason) {
  make_read_only_copy();
  fs::permissions(read_only_folder(), fs::perms::none);
  as_reader([&] {
    std::ostringstream out, err;
    int status = run_zeldata({"list", read_only_folder()}, out, err);
    write_text(out_folder() / "list", std::to_string(status) + "\n" + err.str());
  });
  std::string listed = text_of(out_folder() / "list");
  EXPECT_EQ(listed.substr(0, 2), "1\n") << listed;
  EXPECT_NE(listed.find("Permission denied"), std::string::npos) << listed;
}

TEST_F(ReadOnlyData, AChangeCutShortInAReadOnlyFolderIsNotReadHalfMade) {
  // A journal beside the pair, as a change killed half-way leaves it.
  fs::copy(data_folder(), read_only_folder());
  std::string error;
  ASSERT_TRUE(use_data_folder(read_only_folder(), error)) << error;
  ASSERT_GT(open_security_list(), 0);
  set_change_step_hook([](ChangeStep step) {
    if (step == ChangeStep::sync_pair) throw step;
  });
  char key[security_key_size] = "ZZZ";
  SecurityRecord record{};
  EXPECT_THROW(security_op("S", key, record), ChangeStep);
  set_change_step_hook(nullptr);
  for (int16_t handle :
       {keyed_file.data_handle, keyed_file.index_handle, keyed_file.change.journal})
    dos_close(handle);
  keyed_file = KeyedFile{};
  ASSERT_TRUE(fs::exists(read_only_folder() + "/SECLIST.JNL"));
  for (const auto& entry : fs::directory_iterator(read_only_folder()))
    fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(read_only_folder(), fs::perms::owner_read | fs::perms::owner_exec |
                                          fs::perms::others_read | fs::perms::others_exec);
  as_reader([&] {
    std::ostringstream out, err;
    int status = run_zeldata({"list", read_only_folder()}, out, err);
    write_text(out_folder() / "list", std::to_string(status) + "\n" + out.str() + err.str());
  });
  std::string listed = text_of(out_folder() / "list");
  EXPECT_EQ(
      listed,
      "1\nzeldata list: a change of the security list was cut short, and rolling it back needs "
      "write access to its files: run zeldata check on the folder as a user who may write it\n");
  // The owner's check rolls it back.
  fs::permissions(read_only_folder(), fs::perms::owner_all);
  for (const auto& entry : fs::directory_iterator(read_only_folder()))
    fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
  std::ostringstream out, err;
  EXPECT_EQ(run_zeldata({"check", read_only_folder()}, out, err), 1);
  EXPECT_NE(out.str().find(
                "SECLIST.JNL: a change of the security list was cut short; it is rolled back now"),
            std::string::npos)
      << out.str();
  EXPECT_EQ(run_zeldata({"check", read_only_folder()}, out, err), 0) << out.str() << err.str();
}

}  // namespace
