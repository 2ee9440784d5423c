/*
 * Pokes cells into video memory and checks chosen lines of the snapshot, first with 80 columns and
 * then with 40.
 */
#include "platform/screen_snapshot.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/pc_test_support.h"

namespace {

// The snapshot's line `n` (0-based).
std::string line(const std::string& text, int n) {
  // Each search stops at a line end, and the next line begins one past it.
  size_t at = 0;
  for (int i = 0; i < n; ++i) at = text.find('\n', at) + 1;
  return text.substr(at, text.find('\n', at) - at);
}

TEST(ScreenSnapshot, TextInUtf8ThenAttributesInHex) {
  test_pc_reset();
  Machine& m = machine();
  m.video[m.cell_offset(0, 0, 0)] = 201;      // ╔
  m.video[m.cell_offset(0, 0, 1)] = 0;        // shows as a blank
  m.video[m.cell_offset(0, 0, 2)] = 'Z';
  m.video[m.cell_offset(0, 0, 2) + 1] = 0x1E;
  m.video[m.cell_offset(0, 24, 79) + 1] = 0xCF;
  std::string s = screen_snapshot(m);
  EXPECT_EQ(line(s, 0), "\xE2\x95\x94 Z" + std::string(77, ' '));
  EXPECT_EQ(line(s, 25), "");
  EXPECT_EQ(line(s, 26).substr(0, 9), "07 07 1E ");
  // Three characters per cell, less the blank that the last cell does not have: 239.
  EXPECT_EQ(line(s, 26).size(), 80u * 3 - 1);
  // Column 78 starts at 78 * 3 = 234, which leaves the last two cells.
  EXPECT_EQ(line(s, 50).substr(234), "07 CF");
  // 25 text rows, the empty line and 25 attribute rows.
  EXPECT_EQ(std::count(s.begin(), s.end(), '\n'), 51);
}

TEST(ScreenSnapshot, FortyColumnModesShowFortyCells) {
  test_pc_reset();
  Machine& m = machine();
  m.video_mode = 1;
  // 40 cells of two bytes put the second row at byte 80.
  m.video[80] = 'r';  // row 1, column 0
  std::string s = screen_snapshot(m);
  EXPECT_EQ(line(s, 1), "r" + std::string(39, ' '));
  EXPECT_EQ(line(s, 27).size(), 40u * 3 - 1);
}

}  // namespace
