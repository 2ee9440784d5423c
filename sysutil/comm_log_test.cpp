/*
 * Checks how bytes become lines by writing them to the log's file in a scratch folder and reading
 * them back through CommLog.
 */
#include "sysutil/comm_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/help_test_support.h"

namespace {

using help_support::ScratchFolder;
using help_support::write_bytes;

std::vector<std::string> lines_of(const std::string& bytes) {
  ScratchFolder folder;
  write_bytes(folder.file(comm_log_name), std::vector<uint8_t>(bytes.begin(), bytes.end()));
  CommLog log;
  EXPECT_TRUE(log.open());
  std::vector<std::string> lines;
  for (std::string line; log.next_line(line);) lines.push_back(line);
  return lines;
}

TEST(CommLogTest, TextModeLines) {
  test_pc_reset();
  using Lines = std::vector<std::string>;
  EXPECT_EQ(lines_of("one\r\ntwo\nthree"), (Lines{"one", "two", "three"}));
  EXPECT_EQ(lines_of("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(lines_of("cr\ralone\n"), (Lines{"cr\ralone"}));
  EXPECT_EQ(lines_of("kept\r\n\x1Amore after the end\r\n"), (Lines{"kept"}));
  EXPECT_EQ(lines_of(""), Lines{});
  // A long line in pieces of 79; one of exactly 79 is one line.
  std::string long_line(100, 'x'), exact(79, 'y');
  // The LF after exactly 79 characters must go with that piece, or an empty line would follow it.
  EXPECT_EQ(lines_of(long_line + "\r\n" + exact + "\r\nz"),
            (Lines{std::string(79, 'x'), std::string(21, 'x'), exact, "z"}));
  // A CR LF across the file's 512-byte chunks.
  std::string first(510, 'p');
  // 60 + 2 + 449 is 511, so the second CR is the last byte of the first chunk and its LF opens the
  // next.
  EXPECT_EQ(lines_of(first.substr(0, 60) + "\r\n" + first.substr(0, 449) + "\r\nq\r\n").back(), "q");
  // 511 characters make six pieces of 79 and one of 37; "s" is the eighth line.
  EXPECT_EQ(lines_of(std::string(511, 'r') + "\r\ns").size(), 8u);
}

TEST(CommLogTest, MissingLog) {
  test_pc_reset();
  ScratchFolder folder;
  CommLog log;
  EXPECT_FALSE(log.open());
  std::string line;
  EXPECT_FALSE(log.next_line(line));
}

}  // namespace
