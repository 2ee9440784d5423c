/*
 * Checks saving, restoring and recolouring of screen rectangles against a known pattern of
 * characters and attributes. The fixture resets the machine and draws the pattern before each
 * test; a test that clears the screen or changes the mode draws it again when it needs it. Most
 * expectations read the screen cell by cell, so they cover what must stay unchanged as well as
 * what must change.
 */
#include "lib/screen_regions.h"

#include <gtest/gtest.h>

#include <vector>

#include "lib/recording_front_end_test_support.h"
#include "lib/windows.h"
#include "platform/pc_test_support.h"

namespace {

class ScreenRegionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    fill_pattern();
  }

  // Every cell a different character and attribute.
  static void fill_pattern() {
    Machine& m = machine();
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < m.columns(); ++column) {
        // Moving one cell right or one row down changes both the character and the attribute, so a
        // copy that slips by a cell or a row shows up. The attribute reaches at most 24 * 3 + 79 =
        // 151 and fits its byte.
        m.video[m.cell_offset(0, row, column)] = static_cast<uint8_t>('A' + (row + column) % 26);
        m.video[m.cell_offset(0, row, column) + 1] = static_cast<uint8_t>(row * 3 + column);
      }
  }
};

// The buffer is packed by the rectangle's width of 4, not the screen's 80: screen cell (3, 6) is
// row 1, column 1 of the rectangle and lands at byte (1 * 4 + 1) * 2 = 10.
TEST_F(ScreenRegionsTest, SaveLaysCellsOutRowAfterRow) {
  std::vector<uint8_t> buffer(3 * 4 * 2, 0xEE);
  EXPECT_GE(save_region(2, 5, 4, 8, buffer.data()), 0);
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 4; ++column) {
      EXPECT_EQ(buffer[(row * 4 + column) * 2], test_pc_character(2 + row, 5 + column));
      EXPECT_EQ(buffer[(row * 4 + column) * 2 + 1], test_pc_attribute(2 + row, 5 + column));
    }
}

TEST_F(ScreenRegionsTest, RestoreRoundTripsAndTouchesNothingElse) {
  // A part of some rows, full-width rows, the single cell in the bottom right corner, and the
  // whole screen; the full-width ones take the single-copy path.
  struct Rect {
    int16_t top, left, bottom, right;
  } rects[] = {{2, 5, 4, 8}, {3, 0, 5, 79}, {24, 79, 24, 79}, {0, 0, 24, 79}};
  for (const Rect& r : rects) {
    std::vector<uint8_t> saved((r.bottom - r.top + 1) * (r.right - r.left + 1) * 2);
    save_region(r.top, r.left, r.bottom, r.right, saved.data());
    std::vector<uint8_t> before(machine().video.begin(), machine().video.end());
    // Clearing makes the restore visible: the pattern has no blanks, so a blank inside the
    // rectangle means a cell was not restored.
    clear_screen(7, 0);
    restore_region(r.top, r.left, r.bottom, r.right, saved.data());
    for (int row = 0; row < 25; ++row)
      for (int column = 0; column < 80; ++column) {
        bool inside = row >= r.top && row <= r.bottom && column >= r.left && column <= r.right;
        int at = (row * 80 + column) * 2;
        EXPECT_EQ(test_pc_character(row, column), inside ? before[at] : ' ');
        EXPECT_EQ(test_pc_attribute(row, column), inside ? before[at + 1] : 0x07);
      }
    // The next rectangle must again start from the pattern, not from the mostly cleared screen.
    fill_pattern();
  }
}

TEST_F(ScreenRegionsTest, FortyColumnRowsUseTheirOwnOffsets) {
  set_video_mode(1);
  // Drawn again because the cell offsets depend on the column count, which the new mode has
  // changed to 40.
  fill_pattern();
  std::vector<uint8_t> part(2 * 3 * 2), whole(2 * 40 * 2);
  save_region(10, 37, 11, 39, part.data());
  save_region(10, 0, 11, 39, whole.data());
  EXPECT_EQ(part[0], test_pc_character(10, 37));
  EXPECT_EQ(part[3 * 2], test_pc_character(11, 37));
  EXPECT_EQ(whole[40 * 2 + 1], test_pc_attribute(11, 0));
  clear_screen(7, 0);
  restore_region(10, 37, 11, 39, part.data());
  EXPECT_EQ(test_pc_character(11, 38), part[4 * 2]);
  // In 40 columns, cell (12, 0) directly follows the rectangle's last cell (11, 39) in memory, so
  // a copy that ran on would show here.
  EXPECT_EQ(test_pc_character(12, 0), ' ');
}

TEST_F(ScreenRegionsTest, GraphicsModesCopyNothing) {
  for (int16_t mode : {4, 5, 6}) {
    set_video_mode(mode);
    std::vector<uint8_t> buffer(2 * 2 * 2, 0xEE);
    EXPECT_EQ(save_region(0, 0, 1, 1, buffer.data()), -1);
    // The 0xEE filler is still there, so the refused save wrote nothing to the buffer.
    EXPECT_EQ(buffer, std::vector<uint8_t>(8, 0xEE));
    EXPECT_EQ(restore_region(0, 0, 1, 1, buffer.data()), -1);
    EXPECT_EQ(test_pc_character(0, 0), ' ');
    EXPECT_EQ(test_pc_attribute(0, 0), 0x07);
  }
}

TEST_F(ScreenRegionsTest, ScreenWordsAtAByteOffset) {
  uint8_t cells[6];
  // Byte 164 is cell (1, 2); three cells take six bytes, ending with the attribute of cell (1, 4).
  save_screen_words(3, (1 * 80 + 2) * 2, cells);
  EXPECT_EQ(cells[0], test_pc_character(1, 2));
  EXPECT_EQ(cells[5], test_pc_attribute(1, 4));
  const uint8_t stars[4] = {'*', 0x1E, '*', 0x1E};
  restore_screen_words(2, stars, (24 * 80 + 78) * 2);
  EXPECT_EQ(test_pc_character(24, 78), '*');
  EXPECT_EQ(test_pc_attribute(24, 79), 0x1E);
}

TEST_F(ScreenRegionsTest, ScreenWordsOutsideTheVideoMemoryAreNotCopied) {
  uint8_t cells[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // A negative start copies nothing at all, not even the cells that would reach into the memory.
  save_screen_words(4, -2, cells);
  save_screen_words(4, 32766, cells);  // the last cell of the memory, then nothing
  // Only the first two bytes were overwritten by the cut copy; the third keeps its 3.
  EXPECT_EQ(cells[2], 3);
  restore_screen_words(4, cells, 32766);
  restore_screen_words(-1, cells, 0);
  EXPECT_EQ(test_pc_character(0, 0), 'A');
}

TEST_F(ScreenRegionsTest, RecolourKeepsCharactersAndTellsTheFrontEnd) {
  // Made after the fixture has drawn the pattern, so the recorder holds what is reported from here
  // on.
  ScreenRecorder recorder;
  const std::vector<PageImage>& pages = recorder.pages;
  EXPECT_EQ(recolour_region(4, 1, 16, 48, 14, 1), 0);
  for (int row = 0; row < 25; ++row)
    for (int column = 0; column < 80; ++column) {
      bool inside = row >= 4 && row <= 16 && column >= 1 && column <= 48;
      EXPECT_EQ(test_pc_character(row, column), 'A' + (row + column) % 26);
      // 14 on 1 gives 1 * 16 + 14 = 30.
      EXPECT_EQ(test_pc_attribute(row, column), inside ? 30 : row * 3 + column);
    }
  ASSERT_FALSE(pages.empty());
  EXPECT_EQ(pages.back()[(4 * 80 + 1) * 2 + 1], 30);
}

TEST_F(ScreenRegionsTest, RecolourRefusesRectanglesOffTheScreen) {
  // Each rectangle breaks one condition: top below 0, top after bottom, bottom past 24, left below
  // 0, left after right, right past 79.
  struct Rect {
    int16_t top, left, bottom, right;
  } rects[] = {{-1, 0, 5, 5}, {6, 0, 5, 5}, {0, 0, 25, 5}, {0, -1, 5, 5}, {0, 6, 5, 5}, {0, 0, 5, 80}};
  std::vector<uint8_t> before(machine().video.begin(), machine().video.end());
  for (const Rect& r : rects) EXPECT_EQ(recolour_region(r.top, r.left, r.bottom, r.right, 14, 1), -1);
  EXPECT_EQ(std::vector<uint8_t>(machine().video.begin(), machine().video.end()), before);
  EXPECT_EQ(recolour_region(0, 0, 24, 79, 31, 4), 0);
  // Foreground 31 is 15 plus the blink bit: 128 + 4 * 16 + 15 = 207.
  EXPECT_EQ(test_pc_attribute(24, 79), 207);
}

}  // namespace
