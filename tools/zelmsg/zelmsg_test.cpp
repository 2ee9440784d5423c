/*
 * Drives the tool in-process through its command words, with real files in a temporary folder, and
 * checks status, output and error text. A fixture holds the folder and the captured text of the
 * latest run. Most tests compile one small source first and then dump, damage or replace the
 * result.
 */
#include "tools/zelmsg/zelmsg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "platform/special_files_test_support.h"
#include "zel_version.h"

namespace {

class ZelmsgTest : public ::testing::Test {
 protected:
  // A dump makes the file's folder drive Z; clearing it keeps that from reaching the next test.
  void TearDown() override { clear_drive_folders(); }

  // Both texts are overwritten by each run, so they must be checked before the next one.
  int run(std::vector<std::string> words) {
    std::ostringstream out, err;
    int status = run_zelmsg(words, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  std::string file(const std::string& name, const std::string& bytes) {
    std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
  }

  TestFolder folder_{"zelmsg"};
  std::string out_, err_;
};

// Message 70 lies past the 63 numbers of the first index block, so even this short source needs a
// second, chained one.
const char source[] =
    "@message 1\n@window 5 10 10 60\n@title \" One \"\nfirst line\nsecond line\n"
    "@message 70\n@window 5 10 10 60\nseventy\n";

TEST_F(ZelmsgTest, CompiledFileDumpsBack) {
  std::string msg = (folder_ / "ONE.MSG").string();
  ASSERT_EQ(run({"compile", file("one.txt", source), msg}), 0) << err_;
  ASSERT_EQ(run({"dump", msg}), 0) << err_;
  EXPECT_NE(out_.find("@message 70"), std::string::npos) << out_;
  EXPECT_NE(out_.find("second line"), std::string::npos) << out_;
  EXPECT_EQ(err_, "");
}

// The output is replaced whole, never renamed over what is not a plain
// file: a FIFO is refused before the source is read, a character device is
// written in place.
TEST_F(ZelmsgTest, OutputThatIsNoPlainFile) {
  std::string fifo = (folder_ / "FIFO.MSG").string();
  ASSERT_TRUE(make_fifo(fifo));
  PathIdentity before = path_identity(fifo);
  EXPECT_EQ(run({"compile", file("one.txt", source), fifo}), 2);
  EXPECT_EQ(err_, "zelmsg: " + fifo + " is a FIFO (a named pipe), not a file\n");
  EXPECT_EQ(path_identity(fifo), before);
  std::string device = (folder_ / "null").string();
  // The FIFO checks above have already run, so a skip here loses only the device part.
  if (!make_null_device(device)) GTEST_SKIP() << "no device node can be made here";
  before = path_identity(device);
  EXPECT_EQ(run({"compile", file("one.txt", source), device}), 0) << err_;
  EXPECT_EQ(path_identity(device), before);
  // The three entries are one.txt, FIFO.MSG and null; a fourth would be a temporary file left
  // behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()),
                          std::filesystem::directory_iterator{}),
            3);
}

TEST_F(ZelmsgTest, DumpOfAFileThatIsNoMessageFileIsAnError) {
  std::string msg = (folder_ / "ONE.MSG").string();
  ASSERT_EQ(run({"compile", file("one.txt", source), msg}), 0) << err_;
  const std::string whole = bytes_of(msg);
  ASSERT_EQ(whole.size(), 4u * 512);  // two index blocks, two text blocks
  struct Case {
    std::string name, bytes, fault;
  };
  // Blocks are 512 bytes: 1000 = 512 + 488 stops inside block 2, while 1536 = 3 * 512 ends on a
  // block edge, so only the count kept in block 1 shows the loss. That count is the next
  // never-used block less one: two "x" bytes make the word 0x7878, or 30840, hence 30839.
  const Case cases[] = {
      {"empty", "", "the file is empty"},
      {"text", "Date,High,Low,Close\n2024-03-04,2,1,1.5\n", "it ends 39 bytes into block 1"},
      {"zeros", std::string(512, '\0'), "its block 1 says no block is in use"},
      {"cut inside a block", whole.substr(0, 1000), "it ends 488 bytes into block 2"},
      {"cut after a block", whole.substr(0, 1536), "its block 1 says 4 blocks are in use, the file has 3"},
      {"text in blocks", std::string(1024, 'x'), "its block 1 says 30839 blocks are in use, the file has 2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run({"dump", file("bad.msg", c.bytes)}), 1) << c.name;
    EXPECT_NE(err_.find("is not a message file: " + c.fault), std::string::npos) << c.name << ": " << err_;
    EXPECT_EQ(out_, "") << c.name;
  }
  // An index entry that points past the end of the file.
  std::string bad = whole;
  // Index entries take 8 bytes, so byte 8 starts the one for message 2, which the source does not
  // have. Size and block count still agree, leaving only the check of the entries to notice block
  // 9.
  bad[8] = 9;
  EXPECT_EQ(run({"dump", file("bad.msg", bad)}), 1);
  EXPECT_NE(err_.find("the index entry of message 2 names block 9 of a file of 4 blocks"), std::string::npos)
      << err_;
  EXPECT_EQ(run({"dump", (folder_ / "missing.msg").string()}), 1);
  EXPECT_NE(err_.find("cannot open"), std::string::npos);
}

TEST_F(ZelmsgTest, VersionHelpAndUsage) {
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out_, std::string("zelmsg ") + zel_version + "\n");
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(out_.find("usage: zelmsg compile"), std::string::npos);
  // A command without its file name and an empty command line are both wrong usage, status 2, not
  // a failed dump.
  EXPECT_EQ(run({"dump"}), 2);
  EXPECT_EQ(run({}), 2);
}

}  // namespace
