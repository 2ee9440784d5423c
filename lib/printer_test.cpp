/*
 * Runs the printer functions against a simulated PC and checks the bytes that reach port 0, the
 * screen cells and the tones. The fixture clears the shared print line and sets known colours
 * before each test. The tests of the ready check also set the port status and script the keys
 * first, because the check reads both while it runs.
 */
#include "lib/printer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/help_test_support.h"
#include "lib/sysparms.h"

namespace {

using namespace help_support;

// The background is in the upper four bits and the foreground in the lower: 4 * 16 + 15 is 0x4F.
constexpr uint8_t bold_attribute = 0x4F;    // 15 on 4
constexpr uint8_t screen_attribute = 0x17;  // 7 on 1
constexpr uint8_t ready = 0x90;
constexpr uint8_t out_of_paper = 0x20;
constexpr uint8_t io_error = 0x08;

const char printer_error[] =
    "Printer error. Check to see if your printer is turned off or out of paper?";
const char retry_prompt[] = "Press 'Y' to continue or ESCape to exit. ";

std::string printed() { return test_pc_printed(0); }

std::string blanks(size_t n) { return std::string(n, ' '); }

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    // The print line outlives a test, so it is zeroed to bring back the first-use state and drop
    // text left by an earlier test.
    std::memset(&print_line, 0, sizeof print_line);
    system_parameters = SystemParameters{};
    system_parameters.bold_fg = 15;
    system_parameters.bold_bg = 4;
    system_parameters.screen_fg = 7;
    system_parameters.screen_bg = 1;
  }
};

TEST_F(PrinterTest, LinePutPlacesTextAtItsColumnAndEndsA79CharacterLine) {
  line_put(7, "Ticker   Op Name");
  EXPECT_EQ(printed(), "");
  line_put(81, "ignored");
  // The text fills cells 7 to 22, which leaves 56 blanks up to cell 78. The text passed with
  // column 81 is not printed.
  EXPECT_EQ(printed(), blanks(7) + "Ticker   Op Name" + blanks(79 - 23) + "\r\n");
}

TEST_F(PrinterTest, LaterTextOverwritesOnlyTheCellsItCovers) {
  line_put(0, "AAAAAAAAAA");
  line_put(3, "bbb");
  line_put(81, "");
  EXPECT_EQ(printed(), "AAAbbbAAAA" + blanks(69) + "\r\n");
}

TEST_F(PrinterTest, TextIsCutAtColumn78) {
  // From column 70 nine characters fit and from 78 one; the other columns store nothing, yet the
  // line still ends with its full 79 blanks.
  struct Case {
    int16_t column;
    std::string line;
  } cases[] = {
      {70, blanks(70) + "ABCDEFGHI"},
      {78, blanks(78) + "A"},
      {79, blanks(79)},
      {80, blanks(79)},
      {-3, blanks(79)},
  };
  for (const Case& c : cases) {
    test_pc_reset();
    line_put(c.column, "ABCDEFGHIJKL");
    line_put(81, "");
    EXPECT_EQ(printed(), c.line + "\r\n") << c.column;
  }
}

TEST_F(PrinterTest, AnEndedLineIsBlankedForTheNext) {
  // Ending a line before anything was put must still give 79 blanks, although the cells are all
  // zero at this point.
  line_put(81, "");
  line_put(2, "x");
  line_put(81, "");
  line_put(81, "");
  EXPECT_EQ(printed(), blanks(79) + "\r\n" + "  x" + blanks(76) + "\r\n" + blanks(79) + "\r\n");
}

TEST_F(PrinterTest, PrintTextSendsCarriageReturnBeforeEachLineFeed) {
  print_text("A\nB\rC\n");
  EXPECT_EQ(printed(), "A\r\nB\rC\r\n");
}

TEST_F(PrinterTest, CharacterOperations) {
  EXPECT_EQ(print_carriage_return(), ready);
  EXPECT_EQ(print_line_feed(), ready);
  EXPECT_EQ(print_form_feed(), ready);
  EXPECT_EQ(print_escape(), ready);
  printer_reset();
  // The output so far is compared as one string: four single characters, then the two bytes of the
  // reset.
  EXPECT_EQ(printed(), "\r\n\f\x1b\x1b@");
  EXPECT_EQ(print_char(3, 'x'), -1);
  EXPECT_EQ(print_char(-1, 'x'), -1);
  EXPECT_EQ(printer_status(3), -1);
  EXPECT_EQ(printer_port_init(3), -1);
  EXPECT_EQ(printer_status(0), ready);
  EXPECT_EQ(print_char(0, static_cast<char>(0xC4)), ready);
  // The byte must arrive unchanged although print_char widens it to a negative number.
  EXPECT_EQ(printed().back(), '\xC4');
}

TEST_F(PrinterTest, ReadyPrinterOnlyBlanksRows23And24InTheScreenColours) {
  // With a pattern on the whole screen, blanked rows can be told from rows left alone.
  fill_screen_pattern();
  script_keys({});
  EXPECT_EQ(printer_ready_check(), 0);
  ScreenCells s = screen_cells();
  for (int row : {23, 24}) {
    EXPECT_EQ(cell_text(s, row, 0, 80), blanks(80));
    for (int c = 0; c < 80; ++c) ASSERT_EQ(cell_attribute(s, row, c), screen_attribute);
  }
  // Row 22 must keep its pattern: 1760 % 26 is 18, so its first cell holds 'S'.
  EXPECT_EQ(cell_character(s, 22, 0), 'A' + 22 * 80 % 26);
  EXPECT_TRUE(test_pc_tones().empty());
  EXPECT_EQ(printed(), "");
}

void expect_question(const ScreenCells& s) {
  std::string row23 = cell_text(s, 23, 0, 80);
  std::string row24 = cell_text(s, 24, 0, 80);
  // The question has 74 characters, so centring leaves 3 blanks on each side; the 41 of the prompt
  // leave 19 and 20.
  EXPECT_EQ(row23, blanks(3) + printer_error + blanks(3));
  EXPECT_EQ(row24, blanks(19) + retry_prompt + blanks(20));
  for (int c = 0; c < 80; ++c) {
    ASSERT_EQ(cell_attribute(s, 23, c), bold_attribute);
    ASSERT_EQ(cell_attribute(s, 24, c), bold_attribute);
  }
}

TEST_F(PrinterTest, NotReadyThenYWithThePortReadyGoesOn) {
  test_pc_set_printer_status(0, out_of_paper);
  auto state = script_keys({key_char('x'), key_extended(59), key_char('Y')});
  // Keys count from 0, so the port turns ready just before the 'Y' is delivered, and the test that
  // this key triggers succeeds.
  state->before_key = [](size_t key) {
    if (key == 2) test_pc_set_printer_status(0, ready);
  };
  EXPECT_EQ(printer_ready_check(), 0);
  ASSERT_EQ(state->screens.size(), 3u);  // the other keys are ignored
  expect_question(state->screens[0]);
  // One beep for three keys: an ignored key neither beeps nor asks again.
  ASSERT_EQ(test_pc_tones().size(), 1u);
  EXPECT_EQ(test_pc_tones()[0].frequency, 500u);
  EXPECT_EQ(test_pc_tones()[0].ticks, 4);
  ScreenCells s = screen_cells();
  EXPECT_EQ(cell_text(s, 23, 0, 80), blanks(80));
  EXPECT_EQ(cell_attribute(s, 24, 40), screen_attribute);
}

TEST_F(PrinterTest, YWhileStillNotReadyAsksAgain) {
  test_pc_set_printer_status(0, io_error);
  // The status stays bad, so 'y' leads to a second failed test with its own beep and question,
  // which Escape then ends.
  auto state = script_keys({key_char('y'), key_escape});
  EXPECT_EQ(printer_ready_check(), 1);
  EXPECT_EQ(state->screens.size(), 2u);
  EXPECT_EQ(test_pc_tones().size(), 2u);
}

TEST_F(PrinterTest, NOrEscapeGivesUpAndLeavesTheQuestion) {
  for (Keystroke key : {key_char('N'), key_char('n'), key_escape}) {
    // Resetting for each key starts the tone count and the printed bytes afresh, so the checks
    // below see one run only.
    test_pc_reset();
    test_pc_set_printer_status(0, out_of_paper | io_error);
    script_keys({key});
    EXPECT_EQ(printer_ready_check(), 1);
    expect_question(screen_cells());
    EXPECT_EQ(test_pc_tones().size(), 1u);
    // Giving up returns before the page set-up could be sent.
    EXPECT_EQ(printed(), "");
  }
}

// Nothing can be printed unattended: the run ends at the question, which is
// written to standard error first.
TEST_F(PrinterTest, NotReadyWithNoKeyToComeEndsTheRunWithTheQuestionOnStandardError) {
  test_pc_set_printer_status(0, out_of_paper);
  test_pc_script_keys("");
  // The exit happens in a child process, so the test program goes on. The expected text is a
  // regular expression, hence the escaped full stops and question mark.
  EXPECT_EXIT(printer_ready_check(), ::testing::ExitedWithCode(3),
              "Printer error\\. Check to see if your printer is turned off or out of paper\\?\n"
              "Press 'Y' to continue or ESCape to exit\\. \n"
              "ZEL_KEYS: no key left");
}

TEST_F(PrinterTest, PageSetUpOnlyForPrinterTypeHPL) {
  struct Case {
    const char* type;
    std::string bytes;
  } cases[] = {
      {"HPL", "\x1b&l60fl2E"},
      {"hpl", ""},
      {"HPD", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    // Clears the bytes printed for the previous type, which would otherwise be counted again.
    test_pc_reset();
    std::strcpy(system_parameters.printer_type, c.type);
    script_keys({});
    EXPECT_EQ(printer_ready_check(), 0);
    EXPECT_EQ(printed(), c.bytes) << c.type;
  }
}

}  // namespace
