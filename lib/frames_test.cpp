/*
 * Draws frames, dividers and windows on a simulated PC text screen and reads the cells back,
 * characters and colours separately. The fixture first covers the screen with dots in attribute 7,
 * so a cell that must stay untouched still shows its dot. The drawing calls leave their result in
 * the machine's video memory, where the checks find it. The growing window is also followed
 * through the pages recorded on the way, because the final screen no longer shows its steps.
 */
#include "lib/frames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/recording_front_end_test_support.h"
#include "lib/windows.h"
#include "platform/pc_test_support.h"

namespace {

class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    for (int16_t row = 0; row < 25; ++row) {
      set_cursor(row, 0);
      write_cells(80, '.', 7, 0);
    }
  }
};

TEST_F(FramesTest, StyleThreeFrameWithTitle) {
  const char* title = " System Parameters ";
  // The title has 19 characters, so it starts at 18 + 44 / 2 - 19 / 2 = 18 + 22 - 9 = 31 and ends
  // at column 49.
  draw_frame(1, 18, 18, 62, 3, 11, 1, 14, title);
  uint8_t frame = make_attribute(11, 1);
  EXPECT_EQ(test_pc_character(1, 18), 213);
  EXPECT_EQ(test_pc_character(1, 62), 184);
  EXPECT_EQ(test_pc_character(18, 62), 190);
  EXPECT_EQ(test_pc_character(18, 18), 212);
  for (int column = 19; column <= 61; ++column) {
    EXPECT_EQ(test_pc_character(18, column), 205) << column;
    // The bottom row is checked in full, the top row only beside the title, which replaces the
    // horizontal characters in columns 31 to 49.
    if (column < 31 || column >= 31 + 19) {
      EXPECT_EQ(test_pc_character(1, column), 205) << column;
    }
    EXPECT_EQ(test_pc_attribute(18, column), frame);
  }
  for (int row = 2; row <= 17; ++row) {
    EXPECT_EQ(test_pc_character(row, 18), 179) << row;
    EXPECT_EQ(test_pc_character(row, 62), 179) << row;
    EXPECT_EQ(test_pc_attribute(row, 62), frame);
    EXPECT_EQ(test_pc_row_text(row).substr(19, 43), std::string(43, '.'));  // inside untouched
    EXPECT_EQ(test_pc_attribute(row, 40), 0x07);
  }
  EXPECT_EQ(test_pc_row_text(1).substr(31, 19), title);
  EXPECT_EQ(test_pc_attribute(1, 31), make_attribute(14, 1));
  EXPECT_EQ(test_pc_attribute(1, 49), make_attribute(14, 1));
  EXPECT_EQ(test_pc_attribute(1, 50), frame);
  // One cell beyond each side: above, below, left and right of the frame the dots must remain.
  EXPECT_EQ(test_pc_character(0, 18), '.');
  EXPECT_EQ(test_pc_character(19, 18), '.');
  EXPECT_EQ(test_pc_character(5, 17), '.');
  EXPECT_EQ(test_pc_character(5, 63), '.');
}

TEST_F(FramesTest, EveryStyleHasItsCharacters) {
  for (int16_t style = 0; style < frame_style_count; ++style) {
    // The smallest shape with every part: inner columns 11 and 12 and inner row 3. The next style
    // overwrites all the border cells, so the screen need not be cleared between passes.
    draw_frame(2, 4, 10, 13, style, 7, 0, 7, "");
    const FrameStyle& f = frame_styles[style];
    EXPECT_EQ(test_pc_character(2, 10), f.top_left) << style;
    EXPECT_EQ(test_pc_character(2, 13), f.top_right) << style;
    EXPECT_EQ(test_pc_character(4, 13), f.bottom_right) << style;
    EXPECT_EQ(test_pc_character(4, 10), f.bottom_left) << style;
    EXPECT_EQ(test_pc_character(2, 11), f.horizontal) << style;
    EXPECT_EQ(test_pc_character(4, 12), f.horizontal) << style;
    EXPECT_EQ(test_pc_character(3, 10), f.vertical) << style;
    EXPECT_EQ(test_pc_character(3, 13), f.vertical) << style;
  }
  // The loop compares the screen with the table itself and would accept a wrong table, so some
  // entries are also checked against literal numbers.
  const FrameStyle single = frame_styles[1], both = frame_styles[3], corners = frame_styles[5];
  EXPECT_EQ(single.horizontal, 196);
  EXPECT_EQ(frame_styles[2].top_left, 201);
  EXPECT_EQ(both.bottom_left, 212);
  EXPECT_EQ(corners.vertical, 32);
  EXPECT_EQ(corners.top_left, 218);
}

TEST_F(FramesTest, TooSmallOrUnknownDrawsNothing) {
  // A copy of the whole video memory, attributes included, so that even a change of colour alone
  // is noticed.
  std::vector<uint8_t> before(machine().video.begin(), machine().video.end());
  draw_frame(2, 8, 10, 11, 3, 7, 0, 7, " T ");  // inner width 0
  draw_frame(2, 8, 10, 9, 3, 7, 0, 7, " T ");
  draw_frame(5, 5, 10, 20, 3, 7, 0, 7, " T ");  // top = bottom
  draw_frame(2, 8, 10, 20, 6, 7, 0, 7, " T ");  // no such style
  draw_frame(2, 8, 10, 20, -1, 7, 0, 7, " T ");
  EXPECT_EQ(std::vector<uint8_t>(machine().video.begin(), machine().video.end()), before);
}

TEST_F(FramesTest, AmpersandTitleIsNotWritten) {
  draw_frame(2, 8, 10, 20, 1, 7, 0, 14, "&x");
  // Columns 10 to 20 are 11 cells: a corner, nine horizontals and a corner, with no gap where a
  // title would stand.
  EXPECT_EQ(test_pc_row_text(2).substr(10, 11), "\xDA" + std::string(9, '\xC4') + "\xBF");
  // A null title counts as no title and must not be read.
  draw_frame(2, 8, 10, 20, 1, 7, 0, 14, nullptr);
  EXPECT_EQ(test_pc_row_text(2).substr(10, 11), "\xDA" + std::string(9, '\xC4') + "\xBF");
}

TEST_F(FramesTest, TitleCentringRoundsDown) {
  draw_frame(0, 23, 0, 79, 3, 7, 0, 15, " Expert Analysis ");  // 17 characters
  // Both halves are truncated, 79 / 2 to 39 and 17 / 2 to 8, which leaves 30 horizontals on the
  // left and 31 on the right.
  EXPECT_EQ(test_pc_row_text(0).substr(31, 17), " Expert Analysis ");  // 0 + 39 - 8
  EXPECT_EQ(test_pc_character(0, 30), 205);
}

TEST_F(FramesTest, DividerJoinsTheSides) {
  divider_line(4, 0, 79, 11, 1);
  EXPECT_EQ(test_pc_character(4, 0), 195);
  for (int column = 1; column <= 78; ++column) EXPECT_EQ(test_pc_character(4, column), 196);
  EXPECT_EQ(test_pc_character(4, 79), 180);
  EXPECT_EQ(test_pc_attribute(4, 40), make_attribute(11, 1));
  EXPECT_EQ(test_pc_character(5, 0), '.');
}

TEST_F(FramesTest, OpenWindowGrowsFromTheMiddleInFiveSteps) {
  // Must exist before the window opens, or the steps in between are not recorded.
  ScreenRecorder recorder;
  const std::vector<PageImage>& pages = recorder.pages;
  open_window(10, 3, 30, 8, 3, 7, 1, 14, " Help ");

  // The distinct states of row 5 before the frame reaches it: the blank area
  // around columns 20 and 21 widens by 2 columns to each side per step.
  std::vector<std::string> row_states;
  for (const PageImage& page : pages) {
    // Character 179 at the left border means that the frame is drawn and the growth is over.
    if (recorded_character(page, 5, 10) == 179) break;
    std::string row;
    for (int column = 10; column <= 31; ++column) row += static_cast<char>(recorded_character(page, 5, column));
    // Pages that differ only in other rows give the same row 5, so repeats in succession are
    // dropped.
    if (row_states.empty() || row_states.back() != row) row_states.push_back(row);
  }
  std::vector<std::string> expected;
  // The untouched row comes first, so a page from before the first blanking must have been
  // recorded too.
  expected.push_back(std::string(22, '.'));
  for (int s = 0; s <= 8; s += 2) {
    std::string row(22, '.');
    // The strings start at screen column 10. The last step, s = 8, blanks columns 12 to 29.
    for (int column = 20 - s; column <= 21 + s; ++column) row[column - 10] = ' ';
    expected.push_back(row);
  }
  // Each step blanks row 5 on the left first, then on the right.
  std::vector<std::string> finished_steps;
  for (const std::string& state : row_states)
    if (std::find(expected.begin(), expected.end(), state) != expected.end()) finished_steps.push_back(state);
  // Equality also checks the order and that no step is missing or comes back later.
  EXPECT_EQ(finished_steps, expected);

  // Then the frame, the title and the blank inside.
  EXPECT_EQ(test_pc_character(3, 10), 213);
  EXPECT_EQ(test_pc_character(8, 30), 190);
  EXPECT_EQ(test_pc_row_text(3).substr(17, 6), " Help ");  // 10 + 10 - 3
  for (int row = 4; row <= 7; ++row) {
    EXPECT_EQ(test_pc_row_text(row).substr(11, 19), std::string(19, ' '));
    EXPECT_EQ(test_pc_attribute(row, 11), make_attribute(7, 1));
    EXPECT_EQ(test_pc_character(row, 9), '.');
    EXPECT_EQ(test_pc_character(row, 31), '.');
  }
  EXPECT_TRUE(machine().cursor_shape.hidden);
}

TEST_F(FramesTest, WindowAtTheRightEdgeOfAFortyColumnScreen) {
  set_video_mode(1);
  for (int16_t row = 0; row < 25; ++row) {
    set_cursor(row, 0);
    write_cells(40, '.', 7, 0);
  }
  open_window(20, 2, 39, 6, 1, 7, 1, 14, " T ");
  // Cell (2, 20) is at byte (80 + 20) * 2 = 200, as each cell takes a character and an attribute
  // byte.
  EXPECT_EQ(machine().video[(2 * 40 + 20) * 2], 218);  // rows lie 40 cells apart
  EXPECT_EQ(machine().video[(2 * 40 + 39) * 2], 191);
  EXPECT_EQ(test_pc_character(6, 39), 217);
  EXPECT_EQ(test_pc_character(6, 20), 192);
  EXPECT_EQ(test_pc_row_text(2).substr(28, 3), " T ");  // 20 + 9 - 1
  EXPECT_EQ(test_pc_attribute(2, 30), make_attribute(14, 1));
  for (int row = 3; row <= 5; ++row) {
    // Column 39 is the last one, so a cell written past it would land on the dots at the start of
    // the next row.
    EXPECT_EQ(test_pc_row_text(row), std::string(20, '.') + "\xB3" + std::string(18, ' ') + "\xB3") << row;
    EXPECT_EQ(test_pc_attribute(row, 38), make_attribute(7, 1));
  }
  for (int row : {0, 1, 7}) EXPECT_EQ(test_pc_row_text(row), std::string(40, '.')) << row;
}

}  // namespace
