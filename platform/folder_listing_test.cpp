#include "platform/folder_listing.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/folder_test_support.h"

namespace fs = std::filesystem;

namespace {

class FolderListing : public ::testing::Test {
 protected:
  void make(const std::string& name) { std::ofstream(top / name) << "x"; }
  std::optional<std::string> find(const std::string& name) { return find_entry(top.string(), name); }

  // Runs `change` in a child process, as another program would change the folder.
  static void in_another_process(const std::function<void()>& change) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      change();
      std::_Exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  TestFolder folder{"folder_listing"};
  const fs::path& top = folder.path();
};

struct LookupCase {
  const char* name;
  const char* entry;  // nullptr: none
};

TEST_F(FolderListing, ExactNameFirstElseTheFirstCaseBlindMatchInByteOrder) {
  for (const char* name : {"aBc.dat", "ABC.DAT", "abc.dat", "Other", "\xC9T\xC9.TXT"}) make(name);
  fs::create_directory(top / "Sub");
  const LookupCase cases[] = {
      {"abc.dat", "abc.dat"},  // exact
      {"aBc.dat", "aBc.dat"},
      {"ABC.dat", "ABC.DAT"},  // "ABC.DAT" sorts before "aBc.dat" and "abc.dat"
      {"OTHER", "Other"},
      {"SUB", "Sub"},          // folders too
      {"\xC9T\xC9.TXT", "\xC9T\xC9.TXT"},
      {"\xE9T\xE9.TXT", nullptr},  // only ASCII letters fold
      {"abc.da", nullptr},
      {"missing", nullptr},
  };
  for (const LookupCase& c : cases) {
    std::optional<std::string> entry = find(c.name);
    if (c.entry) {
      EXPECT_EQ(entry, c.entry) << c.name;
    } else {
      EXPECT_FALSE(entry) << c.name << " gave " << entry.value_or("");
    }
  }
  EXPECT_FALSE(find_entry((top / "none").string(), "abc.dat"));
}

TEST_F(FolderListing, FollowsWhatAnotherProcessCreatesRenamesAndDeletes) {
  make("Old.Dat");
  make("Gone.Dat");
  ASSERT_EQ(find("OLD.DAT"), "Old.Dat");  // the listing is read now
  ASSERT_EQ(find("GONE.DAT"), "Gone.Dat");
  ASSERT_FALSE(find("NEW.DAT"));
  in_another_process([&] {
    std::ofstream(top / "new.dat") << "x";
    fs::rename(top / "Old.Dat", top / "Renamed.Dat");
    fs::remove(top / "Gone.Dat");
    fs::create_directory(top / "Made");
  });
  EXPECT_EQ(find("NEW.DAT"), "new.dat");
  EXPECT_FALSE(find("OLD.DAT"));
  EXPECT_EQ(find("RENAMED.DAT"), "Renamed.Dat");
  EXPECT_FALSE(find("GONE.DAT"));
  EXPECT_EQ(find("made"), "Made");

  // And this process's own changes, made past the DOS layer.
  fs::rename(top / "new.dat", top / "NEW.DAT");
  make("gone.dat");
  EXPECT_EQ(find("new.dat"), "NEW.DAT");
  EXPECT_EQ(find("GONE.DAT"), "gone.dat");
}

TEST_F(FolderListing, AFolderPathThatComesToNameAnotherFolderIsReadAfresh) {
  fs::create_directory(top / "data");
  std::ofstream(top / "data/First.Dat") << "x";
  const std::string data = (top / "data").string();
  ASSERT_EQ(find_entry(data, "FIRST.DAT"), "First.Dat");
  // The folder moves away and another takes its path, the parent's rename
  // included, which the folder itself is not told of.
  fs::rename(top / "data", top / "moved");
  fs::create_directory(top / "data");
  std::ofstream(top / "data/second.dat") << "x";
  EXPECT_FALSE(find_entry(data, "FIRST.DAT"));
  EXPECT_EQ(find_entry(data, "SECOND.DAT"), "second.dat");
  EXPECT_EQ(find_entry((top / "moved").string(), "first.dat"), "First.Dat");

  fs::create_directories(top / "a/b");
  std::ofstream(top / "a/b/Inner.Dat") << "x";
  const std::string inner = (top / "a/b").string();
  ASSERT_EQ(find_entry(inner, "INNER.DAT"), "Inner.Dat");
  fs::rename(top / "a", top / "c");
  fs::create_directories(top / "a/b");
  EXPECT_FALSE(find_entry(inner, "INNER.DAT"));
  fs::remove_all(top / "a");
  EXPECT_FALSE(find_entry(inner, "INNER.DAT"));
}

// Thousands of entries, and more changes between two lookups than the
// kernel queues notices for: the lost notices make the folder be read again.
TEST_F(FolderListing, AFolderOfThousandsOfEntries) {
  char name[32];
  for (int i = 0; i < 3000; ++i) {
    std::snprintf(name, sizeof name, "F%04d.DAT", i);
    make(name);
  }
  make("f1234.dat");
  EXPECT_EQ(find("F1234.DAT"), "F1234.DAT");
  EXPECT_EQ(find("f1234.DAT"), "F1234.DAT");
  EXPECT_EQ(find("f2999.dat"), "F2999.DAT");
  EXPECT_FALSE(find("F3000.DAT"));

  int queued = 16384;
  std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queued;
  if (queued > 100000) GTEST_SKIP() << "the kernel queues " << queued << " notices";
  for (int i = 0; i <= queued; ++i) {
    std::snprintf(name, sizeof name, "g%05d", i);
    make(name);
  }
  fs::remove(top / "F1234.DAT");
  EXPECT_EQ(find("F1234.DAT"), "f1234.dat");
  std::snprintf(name, sizeof name, "%05d", queued);
  EXPECT_EQ(find(std::string("G") + name), std::string("g") + name);
}

}  // namespace
