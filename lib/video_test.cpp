/*
 * Runs the video functions against a simulated PC and checks the outcome in its state: cells,
 * attributes, cursor and cursor shape. Tests of the screen use VideoTest, whose SetUp resets the
 * machine first; they then change its equipment word, video mode or active page to reach the other
 * branches. make_attribute needs no machine and is tested alone.
 */
#include "lib/video.h"

#include <gtest/gtest.h>

#include "lib/windows.h"
#include "platform/pc_test_support.h"

namespace {

// The machine is shared through machine(), so without the reset a changed equipment word or page
// would carry over into the next test.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
};

// Background 9 keeps only its low three bits, 1, so 7 on 9 gives 16 + 7 = 0x17. Foreground 23 is 7
// blinking: 7 + 16 + 128 = 0x97.
TEST(MakeAttribute, ColoursBlinkAndBackgroundBits) {
  struct Case {
    int16_t foreground, background;
    uint8_t attribute;
  } cases[] = {
      {14, 1, 30}, {31, 4, 207}, {7, 9, 0x17}, {0, 0, 0}, {16, 0, 128}, {15, 7, 127}, {23, 1, 0x97},
  };
  for (const Case& c : cases)
    EXPECT_EQ(make_attribute(c.foreground, c.background), c.attribute) << c.foreground << "," << c.background;
}

TEST_F(VideoTest, CursorMovesOnTheActivePage) {
  set_cursor(12, 34);
  int16_t row = 0, column = 0;
  get_cursor(row, column);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(column, 34);
  EXPECT_EQ(test_pc_cursor().row, 12);
  EXPECT_EQ(test_pc_cursor().column, 34);
}

TEST_F(VideoTest, VideoModeColumnsAndPage) {
  // Starting from -1 shows that the call sets all three, since a page left alone at 0 would pass
  // unnoticed.
  int16_t mode = -1, columns = -1, page = -1;
  get_video_mode(mode, columns, page);
  EXPECT_EQ(mode, 3);
  EXPECT_EQ(columns, 80);
  EXPECT_EQ(page, 0);
  set_video_mode(1);
  get_video_mode(mode, columns, page);
  EXPECT_EQ(mode, 1);
  EXPECT_EQ(columns, 40);
}

TEST_F(VideoTest, CursorShapeOnColourAndMonochrome) {
  EXPECT_EQ(set_cursor_shape(0, 12, 13), 0);
  EXPECT_EQ(machine().cursor_shape.start, 6);
  EXPECT_EQ(machine().cursor_shape.end, 7);
  EXPECT_FALSE(machine().cursor_shape.hidden);

  EXPECT_EQ(set_cursor_shape(1, 0, 13), 0);
  EXPECT_EQ(machine().cursor_shape.start, 0);
  EXPECT_EQ(machine().cursor_shape.end, 13);
  EXPECT_TRUE(machine().cursor_shape.hidden);

  machine().equipment_word = 0x0030;  // monochrome: lines 12 and 13 stay
  EXPECT_EQ(set_cursor_shape(0, 12, 13), 0);
  EXPECT_EQ(machine().cursor_shape.start, 12);
  EXPECT_EQ(machine().cursor_shape.end, 13);
}

// Each pair has one line just outside 0 to 13. Asking to hide as well shows that the flag is not
// applied either; 6 and 7 are the shape after the reset.
TEST_F(VideoTest, CursorShapeOutOfRangeChangesNothing) {
  const int16_t lines[][2] = {{14, 7}, {6, 14}, {-1, 7}, {6, -1}};
  for (const auto& l : lines) {
    EXPECT_EQ(set_cursor_shape(1, l[0], l[1]), -1);
    EXPECT_EQ(machine().cursor_shape.start, 6);
    EXPECT_EQ(machine().cursor_shape.end, 7);
    EXPECT_FALSE(machine().cursor_shape.hidden);
  }
}

TEST_F(VideoTest, ColourAdapterFromTheEquipmentWord) {
  EXPECT_EQ(colour_adapter(), 1);
  machine().equipment_word = 0x0030;
  EXPECT_EQ(colour_adapter(), 0);
  machine().equipment_word = 0x0010;  // 40-column colour
  EXPECT_EQ(colour_adapter(), 1);
}

TEST_F(VideoTest, WriteCellsAndCharsLeaveTheCursor) {
  set_cursor(3, 10);
  write_cells(5, 'x', 14, 1);
  for (int column = 10; column < 15; ++column) {
    EXPECT_EQ(test_pc_character(3, column), 'x');
    EXPECT_EQ(test_pc_attribute(3, column), 30);
  }
  EXPECT_EQ(test_pc_character(3, 15), ' ');
  EXPECT_EQ(test_pc_attribute(3, 15), 0x07);
  EXPECT_EQ(test_pc_cursor().column, 10);

  set_cursor(3, 12);
  write_chars(2, 'y');
  // Columns 10 to 14 held x and the two y went to 12 and 13. Attribute 30, which is 14 + 16 * 1,
  // is still there because write_chars leaves colours alone.
  EXPECT_EQ(test_pc_row_text(3).substr(10, 6), "xxyyx ");
  EXPECT_EQ(test_pc_attribute(3, 13), 30);
  EXPECT_EQ(test_pc_cursor().column, 12);

  // Counts of 0 and below must return before write_on_page, which asserts a positive count.
  write_cells(0, 'z', 1, 0);
  write_cells(-4, 'z', 1, 0);
  EXPECT_EQ(test_pc_row_text(3).substr(10, 6), "xxyyx ");
}

TEST_F(VideoTest, WriteTextMovesTheCursorAndWritesControlCodesAsGlyphs) {
  set_cursor(5, 2);
  write_text("A\r\nB", 15, 4);
  EXPECT_EQ(test_pc_character(5, 2), 'A');
  // Carriage return and line feed fill a cell each instead of moving the cursor, so B lands in
  // column 5 of the same row.
  EXPECT_EQ(test_pc_character(5, 3), 13);
  EXPECT_EQ(test_pc_character(5, 4), 10);
  EXPECT_EQ(test_pc_character(5, 5), 'B');
  EXPECT_EQ(test_pc_attribute(5, 5), make_attribute(15, 4));
  EXPECT_EQ(test_pc_cursor().row, 5);
  EXPECT_EQ(test_pc_cursor().column, 6);
}

TEST_F(VideoTest, WriteTextStopsAtTheEndOfTheRow) {
  set_cursor(5, 78);
  write_text("ABCD", 7, 0);
  EXPECT_EQ(test_pc_character(5, 78), 'A');
  EXPECT_EQ(test_pc_character(5, 79), 'B');
  EXPECT_EQ(test_pc_row_text(6), std::string(80, ' '));
  EXPECT_EQ(test_pc_cursor().row, 5);
  EXPECT_EQ(test_pc_cursor().column, 80);
}

// The text goes to the active page, whichever it is, and to its cursor;
// page 0 and its cursor stay as they were.
TEST_F(VideoTest, WriteTextOnAnotherActivePage) {
  Machine& m = machine();
  m.active_page = 1;
  set_cursor(4, 77);
  // Only columns 77 to 79 are left, so Z is dropped.
  write_text("WXYZ", 14, 1);
  EXPECT_EQ(test_pc_row_text(4).substr(77), "WXY");
  EXPECT_EQ(test_pc_attribute(4, 79), 30);
  EXPECT_EQ(m.cursor[1].row, 4);
  EXPECT_EQ(m.cursor[1].column, 80);
  // The screen helpers look at the active page, so switching back lets the checks below see page
  // 0.
  m.active_page = 0;
  EXPECT_EQ(test_pc_row_text(4), std::string(80, ' '));
  EXPECT_EQ(test_pc_cursor().row, 0);
  EXPECT_EQ(test_pc_cursor().column, 0);
}

TEST_F(VideoTest, FortyColumnRows) {
  set_video_mode(1);
  set_cursor(2, 38);
  write_text("ABC", 7, 0);
  EXPECT_EQ(test_pc_row_text(2), std::string(38, ' ') + "AB");
  EXPECT_EQ(test_pc_character(3, 0), ' ');
  // A cell takes two bytes, character then attribute, and a row here has 40 cells, so row 2,
  // column 38 starts at byte 236.
  EXPECT_EQ(machine().video[(2 * 40 + 38) * 2], 'A');
}

}  // namespace
