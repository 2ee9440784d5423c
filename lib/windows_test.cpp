/*
 * Checks clearing, scrolling, text placement and erasing on a screen where every row has its own
 * letter and attribute. A cell that moved, was overwritten or was left alone can then be told from
 * its neighbours. Setting a video mode clears the screen, so tests that switch to 40 columns and
 * need the pattern fill it again. Several checks look one cell or one row beyond the target to
 * catch writes that spill over.
 */
#include "lib/windows.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/pc_test_support.h"

namespace {

class WindowsTest : public ::testing::Test {
 protected:
  // The reset must come first: it would otherwise undo the pattern.
  void SetUp() override {
    test_pc_reset();
    fill_rows();
  }

  // Row r holds the letter 'a' + r in every cell, attribute r + 1.
  static void fill_rows() {
    // The column count is asked for so that the same fill works in 40 columns. The attribute is
    // split into two colours: row 24 has 25, which is foreground 9 on background 1.
    int16_t mode = 0, columns = 0, page = 0;
    get_video_mode(mode, columns, page);
    for (int16_t row = 0; row < 25; ++row) {
      set_cursor(row, 0);
      write_cells(columns, static_cast<uint8_t>('a' + row), static_cast<int16_t>((row + 1) & 15),
                  static_cast<int16_t>((row + 1) >> 4));
    }
  }

  // Both ends are included, so columns 9 to 20 give 12 characters.
  static std::string cells(int row, int first, int last) {
    return test_pc_row_text(row).substr(first, last - first + 1);
  }
};

TEST_F(WindowsTest, ClearScreenInTextModes) {
  EXPECT_EQ(clear_screen(14, 1), 0);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(test_pc_row_text(row), std::string(80, ' '));
    for (int column = 0; column < 80; ++column) ASSERT_EQ(test_pc_attribute(row, column), 30);
  }
  EXPECT_EQ(test_pc_cursor().row, 0);
  EXPECT_EQ(test_pc_cursor().column, 0);
}

TEST_F(WindowsTest, ClearScreenInFortyColumns) {
  set_video_mode(1);
  fill_rows();
  // Moves the cursor away from the top-left corner, so that the later check shows clear_screen
  // brought it back.
  set_cursor(7, 7);
  clear_screen(15, 4);
  for (int row = 0; row < 25; ++row) {
    EXPECT_EQ(test_pc_row_text(row), std::string(40, ' '));
    EXPECT_EQ(test_pc_attribute(row, 39), make_attribute(15, 4));
  }
  EXPECT_EQ(test_pc_cursor().row, 0);
  EXPECT_EQ(test_pc_cursor().column, 0);
}

TEST_F(WindowsTest, ClearScreenInGraphicsModeSetsTheModeAgain) {
  set_video_mode(6);
  set_cursor(3, 0);
  // Puts something on the screen after the mode is set, so the blank found later comes from
  // clear_screen and not from the first mode change.
  write_cells(5, 'x', 14, 1);
  set_cursor(9, 9);
  EXPECT_EQ(clear_screen(14, 1), 0);
  int16_t mode = 0, columns = 0, page = 0;
  get_video_mode(mode, columns, page);
  EXPECT_EQ(mode, 6);
  EXPECT_EQ(test_pc_character(3, 0), ' ');
  EXPECT_EQ(test_pc_attribute(3, 0), 0x07);  // the mode's own clearing, not the colours
  EXPECT_EQ(test_pc_cursor().row, 0);
  EXPECT_EQ(test_pc_cursor().column, 0);
}

TEST_F(WindowsTest, ScrollUpAndDownInsideTheRectangle) {
  // Rows 2 to 5 move up by one in columns 10 to 19 only: row 2 takes the 'd' of row 3 and row 5
  // becomes blank. Attributes travel with the characters, so row 4 now has attribute 6 from row 5.
  EXPECT_EQ(scroll_region(1, 7, 1, 2, 10, 5, 19, 0), 0);
  EXPECT_EQ(cells(2, 9, 20), "c" + std::string(10, 'd') + "c");
  EXPECT_EQ(cells(4, 10, 19), std::string(10, 'f'));
  EXPECT_EQ(cells(5, 9, 20), "f" + std::string(10, ' ') + "f");
  EXPECT_EQ(test_pc_attribute(5, 10), make_attribute(7, 1));
  EXPECT_EQ(test_pc_attribute(4, 10), 6);
  EXPECT_EQ(cells(6, 0, 79), std::string(80, 'g'));

  // Scrolling down by two frees rows 10 and 11. Row 12 receives the 'k' of row 10, row 14 the 'm'
  // of row 12, and row 15 lies outside.
  EXPECT_EQ(scroll_region(2, 7, 0, 10, 0, 14, 79, 1), 0);
  EXPECT_EQ(test_pc_row_text(10), std::string(80, ' '));
  EXPECT_EQ(test_pc_row_text(11), std::string(80, ' '));
  EXPECT_EQ(test_pc_row_text(12), std::string(80, 'k'));
  EXPECT_EQ(test_pc_row_text(14), std::string(80, 'm'));
  EXPECT_EQ(test_pc_row_text(15), std::string(80, 'p'));
}

TEST_F(WindowsTest, ScrollWithZeroLinesOrTheFullHeightBlanks) {
  EXPECT_EQ(scroll_region(0, 7, 0, 5, 3, 5, 8, 0), 0);  // one row, lines 0
  EXPECT_EQ(cells(5, 2, 9), "f" + std::string(6, ' ') + "f");
  // Three lines is the full height, 12 - 10 + 1, so nothing is left to move and all three rows
  // become blank.
  EXPECT_EQ(scroll_region(3, 7, 0, 10, 0, 12, 80, 0), 0);  // right = columns: the last column
  for (int row = 10; row <= 12; ++row) EXPECT_EQ(test_pc_row_text(row), std::string(80, ' '));
  EXPECT_EQ(test_pc_row_text(13), std::string(80, 'n'));
}

TEST_F(WindowsTest, ScrollRefusesBadRectangles) {
  // The fields are in the order lines, top, left, bottom, right, which is not the parameter order
  // of scroll_region. The case with 7 lines fails because rows 0 to 5 are only 6 high.
  struct Case {
    int16_t lines, top, left, bottom, right;
  } cases[] = {
      {1, 5, 0, 5, 79},  // one row with lines
      {0, -1, 0, 5, 79}, {0, 6, 0, 5, 79}, {0, 0, 0, 25, 79}, {0, 0, -1, 5, 79}, {0, 0, 80, 5, 80},
      {0, 0, 10, 5, 9},  {0, 0, 0, 5, 81}, {7, 0, 0, 5, 79},  {-1, 0, 0, 5, 79},
  };
  // A copy of the whole video memory, compared after the loop, shows that the refused calls
  // changed neither characters nor attributes.
  std::vector<uint8_t> before(machine().video.begin(), machine().video.end());
  for (const Case& c : cases)
    EXPECT_EQ(scroll_region(c.lines, 7, 0, c.top, c.left, c.bottom, c.right, 0), -1)
        << c.lines << " " << c.top << " " << c.left << " " << c.bottom << " " << c.right;
  EXPECT_EQ(std::vector<uint8_t>(machine().video.begin(), machine().video.end()), before);
  EXPECT_EQ(scroll_region(6, 7, 0, 0, 0, 5, 79, 0), 0);  // the full height
}

TEST_F(WindowsTest, ScrollInFortyColumns) {
  set_video_mode(1);
  fill_rows();
  // The limit follows the current mode: 41 is refused here, while 40 is taken as the last column,
  // 39.
  EXPECT_EQ(scroll_region(0, 7, 0, 0, 0, 0, 41, 0), -1);
  EXPECT_EQ(scroll_region(0, 7, 0, 0, 0, 0, 40, 0), 0);
  EXPECT_EQ(test_pc_row_text(0), std::string(40, ' '));
  EXPECT_EQ(test_pc_row_text(1), std::string(40, 'b'));
}

TEST_F(WindowsTest, PutTextAtAPosition) {
  EXPECT_EQ(put_text(24, 5, 15, 4, "Hello"), 0);
  // Five letters fill columns 5 to 9. The 'y' on either side, and attribute 25 at column 10, are
  // the untouched pattern of row 24.
  EXPECT_EQ(cells(24, 4, 10), "yHelloy");
  EXPECT_EQ(test_pc_attribute(24, 5), make_attribute(15, 4));
  EXPECT_EQ(test_pc_attribute(24, 10), 25);
  EXPECT_EQ(test_pc_cursor().column, 10);
}

TEST_F(WindowsTest, CentreTextOnTheCursorRow) {
  // Only the row of this position counts; column 70 plays no part in the centring, which puts the
  // ten characters in columns 35 to 44.
  set_cursor(24, 70);
  EXPECT_EQ(centre_text(" 10 chars ", 14, 1), 0);
  EXPECT_EQ(cells(24, 34, 45), "y 10 chars y");
  EXPECT_EQ(test_pc_attribute(24, 35), 30);
  set_cursor(3, 0);
  centre_text("odd", 7, 0);
  EXPECT_EQ(cells(3, 38, 40), "odd");  // (80 - 3) / 2 = 38
  set_cursor(4, 0);
  EXPECT_EQ(centre_text("", 7, 0), -1);
  EXPECT_EQ(test_pc_row_text(4), std::string(80, 'e'));
}

TEST_F(WindowsTest, CentreTextLongerThanTheRowStartsAtColumnZero) {
  set_cursor(6, 10);
  // Of the 90 characters the first 80 are written and the rest dropped, so row 7 keeps its 'h'.
  centre_text(std::string(90, '*').c_str(), 7, 0);
  EXPECT_EQ(test_pc_row_text(6), std::string(80, '*'));
  EXPECT_EQ(test_pc_row_text(7), std::string(80, 'h'));
}

TEST_F(WindowsTest, CentreTextInFortyColumns) {
  set_video_mode(1);
  set_cursor(2, 0);
  centre_text(" 10 chars ", 7, 0);
  // The start column comes from the 40-column width: (40 - 10) / 2 = 15.
  EXPECT_EQ(test_pc_row_text(2).substr(15, 10), " 10 chars ");
  EXPECT_EQ(test_pc_character(2, 14), ' ');
}

TEST_F(WindowsTest, EraseForwardsAndBackwardsAcrossRows) {
  // Erases columns 78 and 79 of row 3, then 0 and 1 of row 4, which leaves the cursor at row 4,
  // column 2.
  EXPECT_EQ(erase_chars(3, 78, 4), 4);
  EXPECT_EQ(cells(3, 77, 79), "d  ");
  EXPECT_EQ(cells(4, 0, 2), "  e");
  EXPECT_EQ(test_pc_attribute(3, 78), 4);  // attributes kept
  EXPECT_EQ(test_pc_cursor().row, 4);
  EXPECT_EQ(test_pc_cursor().column, 2);

  // Going left erases (8, 1), (8, 0), (7, 79) and (7, 78), and the cursor moves on to column 77.
  EXPECT_EQ(erase_chars(8, 1, -4), 4);
  EXPECT_EQ(cells(8, 0, 2), "  i");
  EXPECT_EQ(cells(7, 77, 79), "h  ");
  EXPECT_EQ(test_pc_cursor().row, 7);
  EXPECT_EQ(test_pc_cursor().column, 77);

  EXPECT_EQ(erase_chars(10, 10, 0), 0);
  EXPECT_EQ(test_pc_row_text(10), std::string(80, 'k'));
}

TEST_F(WindowsTest, EraseStopsAtTheScreenEdges) {
  EXPECT_EQ(erase_chars(24, 78, 5), 2);
  EXPECT_EQ(cells(24, 77, 79), "y  ");
  EXPECT_EQ(test_pc_cursor().row, 24);
  EXPECT_EQ(test_pc_cursor().column, 79);

  EXPECT_EQ(erase_chars(0, 1, -3), 2);
  EXPECT_EQ(cells(0, 0, 2), "  a");
  // Passing the top-left corner must not run on into the bottom row. Just 78 cells are compared
  // because the first call erased the last two.
  EXPECT_EQ(test_pc_row_text(24).substr(0, 78), std::string(78, 'y'));
  EXPECT_EQ(test_pc_cursor().row, 0);
  EXPECT_EQ(test_pc_cursor().column, 0);

  // The extreme counts: backwards from the corner there is a single cell to erase, and forwards
  // the whole screen, 25 * 80 = 2000.
  EXPECT_EQ(erase_chars(0, 0, -32768), 1);
  EXPECT_EQ(erase_chars(0, 0, 32767), 2000);
}

TEST_F(WindowsTest, EraseRangeChecks) {
  EXPECT_EQ(erase_chars(25, 0, 1), -1);
  EXPECT_EQ(erase_chars(-1, 0, 1), -1);
  EXPECT_EQ(erase_chars(0, 80, 1), -2);
  EXPECT_EQ(erase_chars(0, -1, 1), -2);
  EXPECT_EQ(test_pc_row_text(0), std::string(80, 'a'));
}

TEST_F(WindowsTest, EraseInFortyColumns) {
  set_video_mode(1);
  fill_rows();
  EXPECT_EQ(erase_chars(0, 40, 1), -2);
  // Column 39 is the last of the row, so the second cell is column 0 of row 1.
  EXPECT_EQ(erase_chars(0, 39, 2), 2);
  EXPECT_EQ(test_pc_character(0, 39), ' ');
  EXPECT_EQ(test_pc_character(1, 0), ' ');
  EXPECT_EQ(test_pc_character(1, 1), 'b');
}

TEST_F(WindowsTest, SetVideoModeClearsTheScreen) {
  EXPECT_EQ(set_video_mode(7), 0);
  int16_t mode = 0, columns = 0, page = 0;
  get_video_mode(mode, columns, page);
  EXPECT_EQ(mode, 7);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(test_pc_row_text(0), std::string(80, ' '));
}

}  // namespace
