/*
 * Makes BIOS calls as a program would and compares the machine's memory, cursor and registers with
 * what the calls should leave. The fixture resets the PC before each test, so tests do not depend
 * on their order. Offsets into video memory are worked out by hand at two bytes a cell, 160 bytes
 * an 80-column row and 4096 bytes a page.
 */
#include "platform/video_service.h"

#include <gtest/gtest.h>

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/pc_test_support.h"

namespace {

// Passes one block as both input and output, so the block returned holds the results over the
// arguments. A count for CX is given in two halves: 80 cells are ch 0, cl 80.
RegisterBlock video(int ah, int al = 0, int bh = 0, int bl = 0, int ch = 0, int cl = 0,
                    int dh = 0, int dl = 0) {
  RegisterBlock r;
  r.ah = int16_t(ah), r.al = int16_t(al), r.bh = int16_t(bh), r.bl = int16_t(bl);
  r.ch = int16_t(ch), r.cl = int16_t(cl), r.dh = int16_t(dh), r.dl = int16_t(dl);
  EXPECT_EQ(bios_call(0x10, r, r), 0);
  return r;
}

void set_cursor(int row, int column) { video(2, 0, 0, 0, 0, 0, row, column); }

// Writes the row number's letter ('A' + row) over the whole row in attribute row.
void fill_rows() {
  // Row 5 becomes all 'F' in attribute 5, so a moved row shows by its letter and its attribute. An
  // 80-column mode must be set, or the 80 cells run past the row.
  for (int row = 0; row < 25; ++row) {
    set_cursor(row, 0);
    video(9, 'A' + row, 0, row, 0, 80);
  }
}

class VideoService : public ::testing::Test {
 protected:
  void SetUp() override { test_pc_reset(); }
};

TEST_F(VideoService, SetModeClearsEveryPageAndHomesTheCursor) {
  fill_rows();
  set_cursor(7, 9);
  video(1, 0, 0, 0, 0x20 | 2, 5);
  // Column 5 of page 3's first row, a page that is not active, to show that the clearing is not
  // limited to the visible one.
  machine().video[3 * 4096 + 10] = 'x';
  video(0, 3);
  for (int offset = 0; offset < Machine::page_bytes * Machine::pages; offset += 2) {
    ASSERT_EQ(machine().video[offset], ' ') << offset;
    ASSERT_EQ(machine().video[offset + 1], 0x07) << offset;
  }
  EXPECT_EQ(test_pc_cursor().row, 0);
  EXPECT_EQ(test_pc_cursor().column, 0);
  EXPECT_FALSE(machine().cursor_shape.hidden);
  EXPECT_EQ(machine().cursor_shape.start, 6);
}

TEST_F(VideoService, ModeFunctionReportsModeColumnsAndPage) {
  struct Case { int mode, columns; bool graphics; };
  for (Case c : {Case{3, 80, false}, Case{7, 80, false}, Case{0, 40, false}, Case{1, 40, false},
                 Case{4, 80, true}, Case{6, 80, true}}) {
    video(0, c.mode);
    RegisterBlock r = video(0x0F);
    EXPECT_EQ(r.al, c.mode);
    EXPECT_EQ(r.ah, c.columns) << c.mode;
    EXPECT_EQ(r.bh, 0);
    EXPECT_EQ(machine().graphics_mode(), c.graphics) << c.mode;
  }
}

TEST_F(VideoService, FortyColumnModesLayRowsFortyCellsApart) {
  video(0, 1);
  set_cursor(1, 0);
  video(9, 'Q', 0, 0x1E, 0, 1);
  // Row 1 starts after 40 cells of two bytes each, at byte 80.
  EXPECT_EQ(machine().video[80], 'Q');
  EXPECT_EQ(machine().video[81], 0x1E);
  // A row's end runs on into the next row at column 0.
  set_cursor(2, 38);
  // Columns 38 and 39 take two of the three cells, and the third goes to row 3.
  video(9, 'R', 0, 0x07, 0, 3);
  EXPECT_EQ(test_pc_row_text(2).substr(38), "RR");
  EXPECT_EQ(test_pc_character(3, 0), 'R');
  EXPECT_EQ(test_pc_character(3, 1), ' ');
}

TEST_F(VideoService, WriteCharacterAndAttributeLeavesTheCursor) {
  set_cursor(4, 10);
  video(9, 'x', 0, 0x4F, 0, 3);
  // One cell more on each side shows that exactly three were written.
  EXPECT_EQ(test_pc_row_text(4).substr(9, 5), " xxx ");
  EXPECT_EQ(test_pc_attribute(4, 12), 0x4F);
  EXPECT_EQ(test_pc_attribute(4, 13), 0x07);
  EXPECT_EQ(test_pc_cursor().row, 4);
  EXPECT_EQ(test_pc_cursor().column, 10);
}

TEST_F(VideoService, WriteCharacterOnlyKeepsAttributes) {
  set_cursor(0, 0);
  video(9, 'a', 0, 0x1E, 0, 4);
  // The 70h in BL must be ignored: the cells keep 1Eh.
  video(0x0A, 'b', 0, 0x70, 0, 2);
  EXPECT_EQ(test_pc_row_text(0).substr(0, 5), "bbaa ");
  EXPECT_EQ(test_pc_attribute(0, 0), 0x1E);
  EXPECT_EQ(test_pc_attribute(0, 4), 0x07);
}

TEST_F(VideoService, WritesStopAtTheEndOfThePage) {
  auto before = machine().video;
  set_cursor(24, 78);
  video(9, 'z', 0, 0x07, 0x01, 0x00);  // 256 cells asked
  // Only the last two cells of row 24 may change. Comparing the whole memory also catches a write
  // into the bytes behind the page's 4000 or into the next page.
  before[24 * 160 + 78 * 2] = 'z';
  before[24 * 160 + 79 * 2] = 'z';
  EXPECT_EQ(machine().video, before);
  set_cursor(25, 0);  // off the screen: nothing written
  video(9, 'y', 0, 0x07, 0, 1);
  EXPECT_EQ(machine().video, before);
}

TEST_F(VideoService, WritesGoToThePageNamed) {
  video(2, 0, 1, 0, 0, 0, 0, 5);
  video(9, 'p', 1, 0x07, 0, 1);
  // Page 1 starts at byte 4096, and column 5 is 10 bytes further.
  EXPECT_EQ(machine().video[4096 + 10], 'p');
  EXPECT_EQ(test_pc_character(0, 5), ' ');
}

TEST_F(VideoService, CursorPositionAndShapePerPage) {
  video(2, 0, 0, 0, 0, 0, 12, 40);
  video(2, 0, 2, 0, 0, 0, 3, 4);
  RegisterBlock page0 = video(3, 0, 0);
  RegisterBlock page2 = video(3, 0, 2);
  EXPECT_EQ(page0.dh, 12);
  EXPECT_EQ(page0.dl, 40);
  EXPECT_EQ(page2.dh, 3);
  EXPECT_EQ(page2.dl, 4);
  EXPECT_EQ(page0.ch, 6);
  EXPECT_EQ(page0.cl, 7);

  video(1, 0, 0, 0, 0x20 | 12, 13);
  EXPECT_TRUE(machine().cursor_shape.hidden);
  EXPECT_EQ(machine().cursor_shape.start, 12);
  EXPECT_EQ(machine().cursor_shape.end, 13);
  // The hidden flag comes back in bit 5 of CH along with the start line.
  EXPECT_EQ(video(3).ch, 0x20 | 12);
  video(1, 0, 0, 0, 6, 7);
  EXPECT_FALSE(machine().cursor_shape.hidden);
}

TEST_F(VideoService, ScrollUpMovesRowsAndBlanksTheBottom) {
  fill_rows();
  video(6, 2, 0x1F, 0, 5, 10, 9, 20);  // rows 5-9, columns 10-20, by 2
  // The 'F' at each end lies just outside the window and stays; the 11 cells between came from row
  // 7.
  EXPECT_EQ(test_pc_row_text(5).substr(9, 13), "F" + std::string(11, 'H') + "F");
  EXPECT_EQ(test_pc_attribute(5, 10), 7);  // moved with its character
  // Row 9 is the last row moved, which leaves rows 8 and 9 to be blanked.
  EXPECT_EQ(test_pc_row_text(7).substr(10, 11), std::string(11, 'J'));
  EXPECT_EQ(test_pc_row_text(8).substr(10, 11), std::string(11, ' '));
  EXPECT_EQ(test_pc_attribute(9, 20), 0x1F);
  EXPECT_EQ(test_pc_attribute(9, 21), 9);
  EXPECT_EQ(test_pc_character(10, 15), 'K');
  EXPECT_EQ(test_pc_character(4, 15), 'E');
}

TEST_F(VideoService, ScrollDownMovesRowsAndBlanksTheTop) {
  fill_rows();
  video(7, 1, 0x20, 0, 0, 0, 24, 79);
  EXPECT_EQ(test_pc_row_text(0), std::string(80, ' '));
  EXPECT_EQ(test_pc_attribute(0, 79), 0x20);
  EXPECT_EQ(test_pc_row_text(1), std::string(80, 'A'));
  // The 'Y' of row 24 has been pushed off the screen.
  EXPECT_EQ(test_pc_row_text(24), std::string(80, 'X'));
}

TEST_F(VideoService, ScrollOfZeroOrTooManyLinesBlanksTheWindow) {
  // The window is five rows high: 6 is the first count too large and 255 the largest a byte holds.
  for (int lines : {0, 6, 255}) {
    fill_rows();
    video(6, lines, 0x30, 0, 3, 0, 7, 79);
    for (int row = 3; row <= 7; ++row) {
      EXPECT_EQ(test_pc_row_text(row), std::string(80, ' ')) << lines;
      EXPECT_EQ(test_pc_attribute(row, 0), 0x30);
    }
    EXPECT_EQ(test_pc_character(2, 0), 'C');
    EXPECT_EQ(test_pc_character(8, 0), 'I');
  }
}

TEST_F(VideoService, ScrollClampsTheWindowToTheScreen) {
  fill_rows();
  // The far corner 30,80 becomes 24,79, so ten columns of rows 23 and 24 are blanked.
  video(6, 0, 0x40, 0, 23, 70, 30, 80);
  EXPECT_EQ(test_pc_row_text(24).substr(69), "Y" + std::string(10, ' '));
  EXPECT_EQ(test_pc_attribute(24, 79), 0x40);
  EXPECT_EQ(test_pc_character(0, 0), 'A');
  // In 40 columns, column 40 is the last column.
  video(0, 0);
  video(6, 0, 0x50, 0, 0, 30, 0, 40);
  EXPECT_EQ(test_pc_attribute(0, 39), 0x50);
  // Without the clamp, the eleventh cell of the fill would run on into this one.
  EXPECT_EQ(machine().video[80 + 1], 0x07);  // row 1, column 0
}

TEST_F(VideoService, ScrollOfAnEmptyWindowChangesNothing) {
  fill_rows();
  // The first window has its top below its bottom, the second its left edge beyond its right.
  video(6, 0, 0x40, 0, 6, 10, 5, 20);
  video(6, 0, 0x40, 0, 5, 21, 6, 20);
  EXPECT_EQ(test_pc_row_text(5), std::string(80, 'F'));
  EXPECT_EQ(test_pc_row_text(6), std::string(80, 'G'));
}

TEST_F(VideoService, EquipmentWordInAx) {
  machine().equipment_word = 0x4431;
  RegisterBlock r;
  EXPECT_EQ(bios_call(0x11, r, r), 0);
  EXPECT_EQ(r.ah, 0x44);
  EXPECT_EQ(r.al, 0x31);
}

}  // namespace
