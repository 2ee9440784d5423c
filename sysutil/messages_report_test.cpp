/*
 * Drives the Messages utility with scripts of keys and, where a test needs one, a COMM.ER of its
 * own, then checks the captured screens, the text sent to the test printer and whether the log
 * still exists. A screen is captured at each key the utility waits for, so the number of screens
 * tells how many prompts came up. The expected pages are put together by page_header and
 * printed_line in the layout that the report uses.
 */
#include "sysutil/messages_report.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "sysutil/sysutil_test_support.h"

namespace {

using namespace sysutil_support;

const char messages_run[] = "S 0 1 2 3 3 1";
// 0x8E is the prompt's 0x0E with the top bit, which makes the cell blink.
constexpr uint8_t prompt_colours = 0x0E, blinking_prompt = 0x8E, screen_colours = 0x07;
constexpr uint8_t bold_colours = 0x4F, text_colours = 0x0F;

std::string log_line(int n) {
  char text[48];
  // Two digits keep the line at 25 characters for logs of up to 99 lines, the length the tests
  // read back.
  std::snprintf(text, sizeof text, "COMM ERROR %02d: NO CARRIER", n);
  return text;
}

// A printed line: 79 cells, the texts at their columns, CR LF.
std::string printed_line(const std::map<int, std::string>& texts) {
  std::string cells(79, ' ');
  // Replaces as many blanks as the text has characters, so the line stays 79 long while the texts
  // fit in it.
  for (const auto& [column, text] : texts) cells.replace(static_cast<size_t>(column), text.size(), text);
  return cells + "\r\n";
}

std::string page_header(int page) {
  // The title has 15 characters and is centred at (80 - 15) / 2 = 32; the time and date are fixed
  // for the tests.
  return printed_line({{32, "ZEL Tradevisory"}, {70, "Page "}, {75, std::to_string(page)}}) +
         printed_line({{22, "Communications Error Message Report"}, {70, "09:00:00"}}) +
         printed_line({{35, "03/02/26"}}) + printed_line({});
}

class MessagesTest : public SysutilTest {
 protected:
  void SetUp() override {
    SysutilTest::SetUp();
    save_parameters(installed_block());
  }
  void write_log(int lines) {
    std::string text;
    for (int n = 1; n <= lines; ++n) text += log_line(n) + "\r\n";
    write_bytes(path("COMM.ER"), std::vector<uint8_t>(text.begin(), text.end()));
  }
  bool log_exists() const { return std::filesystem::exists(path("COMM.ER")); }
};

TEST_F(MessagesTest, EighteenLinesShowOnePause) {
  write_log(18);
  // The 18th line brings up the pause though no line follows; Space passes it and ESC answers the
  // closing prompt.
  Session run = run_sysutil_with(messages_run, "<Space> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  ASSERT_EQ(run.screens.size(), 2u);
  const ScreenCells& pause = run.screens[0];
  // The window: a frame of style 3 from row 1 to 23, its title, the divider.
  EXPECT_EQ(cell_character(pause, 1, 0), 213);
  EXPECT_EQ(cell_character(pause, 23, 79), 190);
  EXPECT_EQ(text_at(pause, 1, 34, 10), " Messages ");
  // 195, 196 and 180 are the divider's left joint, line and right joint in code page 437.
  EXPECT_EQ(cell_character(pause, 21, 0), 195);
  EXPECT_EQ(cell_character(pause, 21, 78), 196);
  EXPECT_EQ(cell_character(pause, 21, 79), 180);
  for (int n = 1; n <= 18; ++n) {
    EXPECT_EQ(text_at(pause, n + 1, 4, 25), log_line(n)) << n;
    EXPECT_EQ(cell_attribute(pause, n + 1, 4), screen_colours) << n;
  }
  EXPECT_EQ(text_at(pause, 20, 4, 43), "Press any key to continue or ESCape to exit");
  EXPECT_EQ(cell_attribute(pause, 20, 4), prompt_colours);
  const ScreenCells& end = run.screens[1];
  EXPECT_EQ(text_at(end, 20, 2, 48), "  List complete, press any key.                 ");
  EXPECT_EQ(cell_attribute(end, 20, 4), prompt_colours);
  // ESC at the last prompt: no questions, the log stays.
  EXPECT_TRUE(log_exists());
  EXPECT_EQ(test_pc_printed(0), "");
}

TEST_F(MessagesTest, TheListScrollsInsideTheWindow) {
  write_log(25);
  Session run = run_sysutil_with(messages_run, "<Space> <Esc>");
  ASSERT_EQ(run.screens.size(), 2u);
  const ScreenCells& end = run.screens[1];
  EXPECT_EQ(text_at(end, 2, 4, 25), log_line(8));
  EXPECT_EQ(text_at(end, 19, 4, 25), log_line(25));
  EXPECT_EQ(cell_character(end, 19, 0), 179);  // the frame is not scrolled
  EXPECT_EQ(cell_character(end, 21, 0), 195);
}

TEST_F(MessagesTest, EscAtAPauseCancelsAndTheQuestionsFollow) {
  write_log(20);
  Session run = run_sysutil_with(messages_run, "<Esc> <Enter> n n");
  EXPECT_FALSE(run.keys_ran_out);
  ASSERT_EQ(run.screens.size(), 4u);
  const ScreenCells& cancelled = run.screens[1];
  EXPECT_EQ(text_at(cancelled, 20, 4, 30), "List cancelled, press any key.");
  EXPECT_FALSE(shows(cancelled, log_line(19)));
  EXPECT_EQ(text_at(cancelled, 19, 4, 25), log_line(18));
  // The print question, then the erase question; N to both keeps the log.
  EXPECT_EQ(text_at(run.screens[2], 22, 4, 38), "Would you like to Print this file? Yes");
  EXPECT_EQ(cell_attribute(run.screens[2], 22, 4), prompt_colours);
  EXPECT_EQ(cell_attribute(run.screens[2], 22, 22), blinking_prompt);
  EXPECT_EQ(cell_attribute(run.screens[2], 22, 39), bold_colours);
  EXPECT_EQ(cell_attribute(run.screens[2], 22, 40), text_colours);
  EXPECT_EQ(text_at(run.screens[2], 24, 14, 52), "Enter (Y)es or (N)o, F1 for help, or ESCape to exit.");
  EXPECT_EQ(text_at(run.screens[3], 22, 4, 38), "Would you like to Erase this file? Yes");
  EXPECT_EQ(cell_attribute(run.screens[3], 22, 22), blinking_prompt);
  EXPECT_TRUE(log_exists());
  EXPECT_EQ(test_pc_printed(0), "");
}

TEST_F(MessagesTest, EscAtTheLastPromptOrAtAQuestionEndsIt) {
  write_log(3);
  // ESC at the closing prompt, at the print question and at the erase question; none may touch the
  // log.
  for (const char* keys : {"<Esc>", "<Enter> <Esc>", "<Enter> n <Esc>"}) {
    Session run = run_sysutil_with(messages_run, keys);
    EXPECT_FALSE(run.keys_ran_out) << keys;
    EXPECT_EQ(run.keys_left, 0u) << keys;
    EXPECT_TRUE(log_exists()) << keys;
  }
}

TEST_F(MessagesTest, FiftyTwoLinesPrintOnTwoPages) {
  write_log(52);
  Session run = run_sysutil_with(messages_run, "<Space> <Space> <Enter> <Enter> n");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(run.keys_left, 0u);
  std::string expected = page_header(1);
  for (int n = 1; n <= 51; ++n) expected += printed_line({{0, log_line(n)}});
  expected += "\f" + page_header(2) + printed_line({{0, log_line(52)}}) + "\f";
  EXPECT_EQ(test_pc_printed(0), expected);
  EXPECT_TRUE(log_exists());
  // "Printing. . ." is erased from row 20 once the report is printed.
  EXPECT_EQ(text_at(screen_cells(), 20, 2, 13), "             ");
}

TEST_F(MessagesTest, EscWhilePrintingStopsBeforeTheNextLine) {
  write_log(5);
  Session run = run_sysutil_with(messages_run, "<Enter> <Enter> ~<Esc> n");
  EXPECT_FALSE(run.keys_ran_out);
  // The header goes out before ESC is looked for, and the form feed after the loop still follows.
  EXPECT_EQ(test_pc_printed(0), page_header(1) + "\f");
  EXPECT_TRUE(log_exists());
}

TEST_F(MessagesTest, APrinterThatIsNotAvailableIsSaidSoAndTheEraseQuestionFollows) {
  // Out of paper, and an I/O error (a destination that cannot be written).
  for (uint8_t status : {0x20, 0x08, 0x28}) {
    // Written anew in each round, because the y at the end erases it.
    write_log(3);
    test_pc_set_printer_status(0, status);
    Session run = run_sysutil_with(messages_run, "<Enter> <Enter> <Space> y");
    EXPECT_FALSE(run.keys_ran_out) << int(status);
    ASSERT_EQ(run.screens.size(), 4u) << int(status);
    const ScreenCells& s = run.screens[2];
    EXPECT_EQ(text_at(s, 24, 18, 43), "Your printer is not available, hit any key.") << int(status);
    EXPECT_EQ(cell_attribute(s, 24, 0), bold_colours) << int(status);
    EXPECT_TRUE(shows(run.screens[3], "Would you like to Erase this file?")) << int(status);
    EXPECT_EQ(test_pc_printed(0), "") << int(status);
    EXPECT_FALSE(log_exists()) << int(status);
  }
}

TEST_F(MessagesTest, YesToEraseDeletesTheLog) {
  write_log(2);
  // Enter at the last question takes the Y already in the field.
  Session run = run_sysutil_with(messages_run, "<Enter> n <Enter>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_FALSE(log_exists());
}

TEST_F(MessagesTest, NoLogShowsAnEmptyListAndNoQuestions) {
  // Enter, not ESC, so it is the lack of a log that keeps the questions away.
  Session run = run_sysutil_with(messages_run, "<Enter>");
  EXPECT_FALSE(run.keys_ran_out);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_EQ(text_at(run.screens[0], 20, 4, 29), "List complete, press any key.");
  EXPECT_EQ(text_at(run.screens[0], 2, 0, 80), "\xB3" + std::string(78, ' ') + "\xB3");
}

TEST_F(MessagesTest, LongLinesStayInsideTheWindowAndPrintWhole) {
  std::string long_line(100, 'L'), last = "last line without an end";
  std::string text = long_line + "\r\n" + last;
  write_bytes(path("COMM.ER"), std::vector<uint8_t>(text.begin(), text.end()));
  Session run = run_sysutil_with(messages_run, "<Enter> <Enter> n");
  const ScreenCells& s = run.screens.at(0);
  // The 100 characters come as lines of 79 and 21. The window shows 74 of the first, in columns 4
  // to 77, while the printer gets all 79.
  EXPECT_EQ(text_at(s, 2, 4, 74), std::string(74, 'L'));
  EXPECT_EQ(cell_character(s, 2, 78), ' ');
  EXPECT_EQ(cell_character(s, 2, 79), 179);
  EXPECT_EQ(text_at(s, 3, 4, 21), std::string(21, 'L'));
  // The last line has no CR LF and is still listed, on the row after the two pieces.
  EXPECT_EQ(text_at(s, 4, 4, 24), last);
  EXPECT_EQ(test_pc_printed(0), page_header(1) + printed_line({{0, std::string(79, 'L')}}) +
                                    printed_line({{0, std::string(21, 'L')}}) + printed_line({{0, last}}) +
                                    "\f");
}

}  // namespace
