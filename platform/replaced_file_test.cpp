/*
 * Tries the file replacement and the checks that go before it on real paths in a folder made for
 * each test. Plain and new names must take the bytes whole, folders and unreachable places must be
 * refused with a readable reason, and FIFOs and sockets must stay as they were. Counting the
 * folder's entries at the end shows whether a temporary file was left behind.
 */
#include "platform/replaced_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/folder_test_support.h"
#include "platform/special_files_test_support.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so that the comparison sees the exact bytes. A file that cannot be opened gives
// an empty string too.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The mask drops the file type and keeps the permission, setuid, setgid and sticky bits. A failed
// stat leaves the zeroed record, so the result is 0.
unsigned mode_of(const fs::path& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return status.st_mode & 07777;
}

TEST(ReplacedFile, NewAndOldFilesGetTheBytesWholeAndKeepTheirMode) {
  TestFolder temp("replaced_file");
  fs::path old_file = temp / "old", new_file = temp / "new";
  // The unnamed stream closes at the end of the statement, so all 10000 bytes are in the file
  // before it is replaced. The new text is much shorter, so any old tail left over would show.
  std::ofstream(old_file) << std::string(10000, 'z');
  chmod(old_file.c_str(), 0640);
  std::string error;
  ASSERT_TRUE(replace_file(old_file.string(), "short", 0666, error)) << error;
  // A fixed mask makes the new file's mode the same on every machine: 0666 without 022 is 0644.
  // The mask belongs to the whole process, so the old one is put back afterwards.
  mode_t mask = umask(022);
  ASSERT_TRUE(replace_file(new_file.string(), std::string(70000, 'n'), 0666, error)) << error;
  umask(mask);
  EXPECT_EQ(file_text(old_file), "short");
  EXPECT_EQ(mode_of(old_file), 0640u);
  EXPECT_EQ(file_text(new_file), std::string(70000, 'n'));
  EXPECT_EQ(mode_of(new_file), 0644u);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator{}), 2);
}

TEST(ReplacedFile, PlacesThatCannotTakeAFileAreNamed) {
  TestFolder temp("replaced_file");
  fs::create_directory(temp / "folder");
  std::ofstream(temp / "file") << "x";
  EXPECT_EQ(replacement_problem((temp / "new").string()), "");
  EXPECT_EQ(replacement_problem((temp / "file").string()), "");
  EXPECT_FALSE(fs::exists(temp / "new"));  // the check leaves nothing behind
  struct Case {
    std::string path;
    const char* problem;
  } cases[] = {
      {(temp / "folder").string(), "is a folder, not a file"},
      {"/dev/null", ""},  // a character device is written in place
      {(temp / "missing" / "x").string(), "cannot be written: No such file or directory"},
      {(temp / "file" / "x").string(), "cannot be written: Not a directory"},
  };
  for (const Case& c : cases) EXPECT_EQ(replacement_problem(c.path), c.problem) << c.path;
  std::string error;
  // The two failures differ: the folder is refused as a target, while under a missing folder not
  // even the temporary file can be made.
  EXPECT_FALSE(replace_file((temp / "folder").string(), "bytes", 0666, error));
  EXPECT_NE(error.find("Is a directory"), std::string::npos) << error;
  EXPECT_FALSE(replace_file((temp / "missing" / "x").string(), "bytes", 0666, error));
  EXPECT_NE(error.find("cannot create a temporary file beside"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(temp / "folder"));
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator{}), 2);
  // A place no one may write, root included.
  EXPECT_EQ(replacement_problem("/sys/zel.out").rfind("cannot be written: ", 0), 0u);
  // Root passes the permission checks, so a folder without write permission proves something only
  // for other users.
  if (geteuid() != 0) {
    chmod((temp / "folder").c_str(), 0555);
    EXPECT_EQ(replacement_problem((temp / "folder" / "x").string()),
              "cannot be written: Permission denied");
    chmod((temp / "folder").c_str(), 0755);
  }
}

// Nothing is renamed over a FIFO or a socket, and a character device gets
// the bytes in place: a run as root must never put a plain file where
// /dev/null was. The device here is a node of the test's own.
TEST(ReplacedFile, WhatIsNoPlainFileIsNeverReplaced) {
  TestFolder temp("replaced_file");
  std::string fifo = (temp / "fifo").string(), socket = (temp / "socket").string();
  ASSERT_TRUE(make_fifo(fifo));
  ASSERT_TRUE(make_socket(socket));
  struct Case {
    std::string path;
    const char* problem;
  } cases[] = {
      {fifo, "is a FIFO (a named pipe), not a file"},
      {socket, "is a socket, not a file"},
  };
  for (const Case& c : cases) {
    PathIdentity before = path_identity(c.path);
    EXPECT_EQ(special_file_problem(c.path), c.problem);
    EXPECT_EQ(replacement_problem(c.path), c.problem);
    std::string error;
    EXPECT_FALSE(replace_file(c.path, "bytes", 0666, error));
    EXPECT_EQ(error, "cannot replace " + c.path + ": it " + c.problem);
    EXPECT_EQ(path_identity(c.path), before) << c.path;
  }
  // A name that does not exist is no special file, so it gives no problem.
  EXPECT_EQ(special_file_problem((temp / "missing").string()), "");
  std::string device = (temp / "null").string();
  // The skip leaves the test here, so the FIFO and socket checks above have run even where no
  // device can be made.
  if (!make_null_device(device)) GTEST_SKIP() << "no device node can be made here";
  PathIdentity before = path_identity(device);
  // A failed lstat gives an all-zero identity, and two of those compare equal; checking the kind
  // first gives the later comparison its meaning.
  ASSERT_EQ(before.kind, static_cast<unsigned>(S_IFCHR));
  EXPECT_EQ(special_file_problem(device), "");
  EXPECT_EQ(replacement_problem(device), "");
  std::string error;
  EXPECT_TRUE(replace_file(device, std::string(70000, 'n'), 0666, error)) << error;
  EXPECT_EQ(path_identity(device), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator{}), 3);
}

}  // namespace
