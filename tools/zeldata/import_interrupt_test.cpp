// An import killed at the moment it renames the new price file into place
// leaves the old file whole. The test binary's own rename() stands in for
// the C library's and kills the process when asked to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdio.h>

#include <filesystem>
#include <string>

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
