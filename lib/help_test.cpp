/*
 * Runs the help viewer against message files built for each test and compares the screens it shows
 * with the expected cells. The fixture puts the file in a scratch folder, opens it through
 * show_help(0), and shows a message over a patterned screen with scripted keys. The screen is
 * recorded each time the viewer waits for a key, so the screen at index i is the one before key i
 * takes effect. After the message closes, the whole screen must equal the pattern again.
 */
#include "lib/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/help_test_support.h"
#include "lib/sysparms.h"
#include "lib/video.h"
#include "platform/dos_files.h"

namespace {

using namespace help_support;

// Background times 16 plus foreground, to be kept in step with the colours chosen in SetUp. The
// three values differ in both halves, so a mix-up of text, prompt and border colours shows.
constexpr uint8_t text_attribute = 0x1E;    // 14 on 1
constexpr uint8_t prompt_attribute = 0x4F;  // 15 on 4
constexpr uint8_t border_attribute = 0x2B;  // 11 on 2

// The viewer's own prompts are local to its source file, so the wording is repeated here and must
// change together with it.
const char single_page[] = "Press any key to exit help message.";
const char first_page[] = "Press PgDn key to go to next page or any other key to exit.";
const char middle_page[] = "Press PgDn key to go to next page or PgUp to go to previous page.";
const char last_page[] = "Press PgUp key to go to previous page or any other key to exit.";

std::vector<std::string> numbered_lines(int count) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

// A string of blanks gives an empty one: find_last_not_of returns npos, and npos + 1 wraps to 0.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

// The prompt on row 24: the whole row in the prompt colours, the text centred.
void expect_prompt(const ScreenCells& s, const std::string& text) {
  std::string row = cell_text(s, 24, 0, 80);
  EXPECT_EQ(row.substr((80 - text.size()) / 2, text.size()), text);
  // Nothing may follow the text, such as the end of a longer prompt shown before it. For 35
  // characters the text starts at column 22 and the trimmed row is 57 long.
  EXPECT_EQ(trimmed(row).size(), (80 - text.size()) / 2 + text.size());
  for (int c = 0; c < 80; ++c) ASSERT_EQ(cell_attribute(s, 24, c), prompt_attribute) << c;
}

class HelpViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    // The parameters are global, so they are set back to their defaults before the colours under
    // test are filled in.
    system_parameters = SystemParameters{};
    system_parameters.help_text_fg = 14;
    system_parameters.help_text_bg = 1;
    system_parameters.help_bold_fg = 15;
    system_parameters.help_bold_bg = 4;
    system_parameters.help_border_fg = 11;
    system_parameters.help_border_bg = 2;
  }
  // The handle is global and would stay open into the next test. Closing is harmless when no file
  // is open.
  void TearDown() override { show_help(-1); }

  // Saves the file as TEST.MSG and opens it as the help file.
  void open_file(const RawMessageFile& file) {
    // Saved under its full path but opened by its bare name, which works because the scratch
    // folder is the current folder. A test may call this again: show_help(0) closes the earlier
    // handle before it opens the new file.
    file.save(folder_.file("TEST.MSG"));
    select_help_file("TEST.MSG");
    show_help(0);
    ASSERT_GE(help_handle, 0);
  }

  // Message 1 in the window, with the lines given and their count.
  void open_message(int top, int bottom, int left, int right, const std::vector<std::string>& lines,
                    const std::string& title = " Help ") {
    RawMessageFile file;
    // Slot 0 of index block 1 is message 1, and its text starts in block 2. The line count leaves
    // out the header record that message_stream puts in front.
    file.entry(1, 0, 2, static_cast<int>(lines.size()), top, bottom, left, right, 3);
    file.stream(2, message_stream(title, lines));
    open_file(file);
  }

  // Shows message `n` over the pattern screen with `keys`; checks that the
  // screen is the same afterwards and returns the screens seen at each key.
  std::vector<ScreenCells> show(int16_t n, std::vector<Keystroke> keys) {
    // The pattern must be on the screen before the copy is taken, and the copy taken before the
    // viewer draws.
    fill_screen_pattern();
    ScreenCells before = screen_cells();
    auto state = script_keys(std::move(keys));
    show_help(n);
    // Catches a viewer that ends too early. One that waits for more keys than were scripted gets
    // an exception instead.
    EXPECT_EQ(state->next, state->keys.size()) << "keys left over";
    EXPECT_TRUE(screen_cells() == before) << "the screen was not restored";
    return state->screens;
  }

  // As a member it outlives TearDown, so the help file is closed before the current folder changes
  // back.
  ScratchFolder folder_;
};

// The text rows of the window rows 5 to 16, columns 10 to 69: rows 6 to 15,
// text from column 12, blanks in the text colours from column 11 to 68.
void expect_page(const ScreenCells& s, const std::vector<std::string>& shown) {
  // The window has 16 - 5 - 1 = 10 text rows. Rows after the last line given must be blank, which
  // reveals text left over from the page before.
  for (int i = 0; i < 10; ++i) {
    int row = 6 + i;
    std::string expected = i < static_cast<int>(shown.size()) ? shown[static_cast<size_t>(i)] : "";
    // Columns 12 to 68: the text area up to column 67 and the blank margin beside it.
    expected.resize(57, ' ');
    EXPECT_EQ(cell_text(s, row, 11, 58), " " + expected) << "row " << row;
    for (int c = 11; c <= 68; ++c) ASSERT_EQ(cell_attribute(s, row, c), text_attribute) << row << "," << c;
  }
}

std::vector<std::string> lines_from(int first, int last) {
  std::vector<std::string> lines;
  for (int i = first; i <= last; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

TEST_F(HelpViewerTest, OneLineMessageShowsItsHeaderLineAsText) {
  RawMessageFile file;
  file.entry(1, 0, 2, 1, 5, 8, 10, 69, 3);
  file.stream(2, message_stream(" Only ", {}));
  open_file(file);
  std::vector<ScreenCells> screens = show(1, {key_char('x')});
  ASSERT_EQ(screens.size(), 1u);
  // With a single record the header is itself the text, so its label is visible. In longer
  // messages the first page starts at the record after it.
  EXPECT_EQ(cell_text(screens[0], 6, 12, 22), "HIDDEN LABEL     Only ");
  EXPECT_EQ(cell_text(screens[0], 7, 12, 10), std::string(10, ' '));
  expect_prompt(screens[0], single_page);
}

TEST_F(HelpViewerTest, FrameAndTitleInTheBorderColours) {
  open_message(5, 16, 10, 69, {"text"}, " Paging ");
  std::vector<ScreenCells> screens = show(1, {key_char(' ')});
  ASSERT_EQ(screens.size(), 1u);
  const ScreenCells& s = screens[0];
  EXPECT_EQ(cell_character(s, 5, 10), 213);
  EXPECT_EQ(cell_character(s, 5, 69), 184);
  EXPECT_EQ(cell_character(s, 16, 10), 212);
  EXPECT_EQ(cell_character(s, 16, 69), 190);
  EXPECT_EQ(cell_character(s, 10, 10), 179);
  EXPECT_EQ(cell_attribute(s, 10, 69), border_attribute);
  EXPECT_EQ(cell_text(s, 5, 35, 8), " Paging ");  // 10 + 59 / 2 - 8 / 2
  // The title gets the border's foreground as well, not a colour of its own.
  EXPECT_EQ(cell_attribute(s, 5, 36), border_attribute);
  // Outside the window and row 24 the screen is untouched.
  EXPECT_EQ(cell_character(s, 4, 10), 'A' + (4 * 80 + 10) % 26);
}

TEST_F(HelpViewerTest, MessageThatFitsOnePageAsksForAnyKey) {
  // Ten lines still satisfy line count <= lines per page, so no paging starts. Only one key is
  // scripted, and a viewer that turned the page would wait for a second one.
  for (int count : {3, 10}) {  // 10 lines: exactly the lines per page
    open_message(5, 16, 10, 69, numbered_lines(count));
    std::vector<ScreenCells> screens = show(1, {key_extended(81)});  // even PgDn ends it
    ASSERT_EQ(screens.size(), 1u) << count;
    expect_page(screens[0], lines_from(1, count));
    expect_prompt(screens[0], single_page);
  }
}

TEST_F(HelpViewerTest, PagesWithPgDnAndPgUp) {
  open_message(5, 16, 10, 69, numbered_lines(25));
  std::vector<ScreenCells> screens =
      show(1, {key_page_up, key_page_down, key_page_down, key_page_down, key_page_up, key_page_up,
               key_extended(72)});
  ASSERT_EQ(screens.size(), 7u);
  expect_page(screens[0], lines_from(1, 10));
  expect_prompt(screens[0], first_page);
  EXPECT_TRUE(screens[1] == screens[0]);  // PgUp on page 1 does nothing
  expect_page(screens[2], lines_from(11, 20));
  expect_prompt(screens[2], middle_page);
  expect_page(screens[3], lines_from(21, 25));
  expect_prompt(screens[3], last_page);
  EXPECT_TRUE(screens[4] == screens[3]);  // PgDn on the last page does nothing
  expect_page(screens[5], lines_from(11, 20));
  expect_prompt(screens[5], middle_page);
  expect_page(screens[6], lines_from(1, 10));
  expect_prompt(screens[6], first_page);
}

TEST_F(HelpViewerTest, AnyOtherKeyEndsPaging) {
  open_message(5, 16, 10, 69, numbered_lines(25));
  for (Keystroke key : {key_char('q'), key_escape, key_char(13), key_extended(59)}) {
    // The first key leads to page 2 and the second must end the viewer there, hence two screens.
    // Each call starts again at page 1.
    std::vector<ScreenCells> screens = show(1, {key_page_down, key});
    EXPECT_EQ(screens.size(), 2u);
  }
}

TEST_F(HelpViewerTest, IndexLineCountLargerThanTheTextStopsAtTheLastLine) {
  RawMessageFile file;
  file.entry(1, 0, 2, 40, 5, 16, 10, 69, 3);  // says 40 lines, holds 12
  file.stream(2, message_stream(" Help ", numbered_lines(12)));
  open_file(file);
  std::vector<ScreenCells> screens = show(1, {key_page_down, key_page_down, key_page_up, key_escape});
  ASSERT_EQ(screens.size(), 4u);
  expect_page(screens[1], lines_from(11, 12));
  expect_page(screens[2], lines_from(12, 12));  // the start stops at the last line
  expect_page(screens[3], lines_from(2, 11));
}

TEST_F(HelpViewerTest, TextStartsAtLeftPlus1InAWindow4WideAndLeftPlus2In5Wide) {
  struct Case {
    int right;
    int text_column;
    int blank_from, blank_to;
  } cases[] = {{13, 11, 10, 13}, {14, 12, 11, 13}};
  // With right = 13 the inner width is 2 and the margin 1, so the text starts at column 11. With
  // right = 14 the inner width is 3, the margin 2 and the text column 12. The blanked area reaches
  // one column beyond the text on each side.
  for (const Case& c : cases) {
    open_message(5, 8, 10, c.right, {"A", "B"}, "");
    std::vector<ScreenCells> screens = show(1, {key_escape});
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(cell_character(screens[0], 6, c.text_column), 'A') << c.right;
    EXPECT_EQ(cell_character(screens[0], 7, c.text_column), 'B') << c.right;
    for (int column = c.blank_from; column <= c.blank_to; ++column)
      EXPECT_EQ(cell_attribute(screens[0], 6, column), text_attribute) << c.right << "," << column;
  }
}

TEST_F(HelpViewerTest, LongLinesAreCutAtTheTextsRightColumn) {
  RawMessageFile file;
  file.entry(1, 0, 2, 1, 5, 8, 60, 75, 3);
  file.stream(2, message_stream("", {std::string(84, 'W')}));
  open_file(file);
  std::vector<ScreenCells> screens = show(1, {key_escape});
  ASSERT_EQ(screens.size(), 1u);
  // The margins of 2 leave text columns 62 to 73, so 12 of the 84 characters remain, with a blank
  // on each side.
  EXPECT_EQ(cell_text(screens[0], 6, 61, 14), " " + std::string(12, 'W') + " ");
  EXPECT_EQ(cell_character(screens[0], 6, 75), 179);
}

// A title wider than the window (a message file of another writer) is cut
// to the top border, so that the screen around the window stays untouched.
TEST_F(HelpViewerTest, TitleIsCutToTheWindowsTopBorder) {
  struct Case {
    int left, right;
    std::string title, shown;
  } cases[] = {
      {10, 13, " Help ", " H"},
      {0, 5, std::string(38, 'T'), "TTTT"},
  };
  for (const Case& c : cases) {
    open_message(5, 8, c.left, c.right, {"A"}, c.title);
    std::vector<ScreenCells> screens = show(1, {key_escape});
    ASSERT_EQ(screens.size(), 1u);
    int inner = c.right - c.left - 1;
    // The centring of draw_frame applied to the cut title: 10 + 1 - 1 = 10 and 0 + 2 - 2 = 0.
    int column = c.left + (c.right - c.left) / 2 - inner / 2;
    EXPECT_EQ(cell_text(screens[0], 5, column, inner), c.shown) << c.title;
    if (c.left > 0) {
      // Uncut, the six characters of " Help " would start at 10 + 1 - 3 = 8 and overwrite this
      // cell. A window at column 0 has no left neighbour to check.
      EXPECT_EQ(cell_character(screens[0], 5, c.left - 1), 'A' + (5 * 80 + c.left - 1) % 26);
    }
  }
}

TEST_F(HelpViewerTest, NothingIsShownWithoutAFileOrAMessage) {
  open_message(5, 16, 10, 69, {"text"});
  show(2, {});  // no such message: no key is read
  RawMessageFile bad_window;
  bad_window.entry(1, 0, 2, 1, 20, 30, 10, 69, 3);  // below the screen
  bad_window.stream(2, message_stream("", {"text"}));
  open_file(bad_window);
  // The message exists, but its bottom row 30 lies below row 24, so it is refused before anything
  // is drawn or a key is read.
  show(1, {});
  show_help(-1);
  EXPECT_EQ(help_handle, -1);
  show(1, {});
}

TEST_F(HelpViewerTest, MissingFileOpensSilently) {
  select_help_file("NONE.MSG");
  fill_screen_pattern();
  ScreenCells before = screen_cells();
  // With no keys scripted, a viewer that waited for one would fail the test.
  script_keys({});
  show_help(0);
  EXPECT_EQ(help_handle, -1);
  EXPECT_TRUE(screen_cells() == before);
}

TEST_F(HelpViewerTest, TooManyOpenFilesIsShownOnRow24) {
  open_message(5, 16, 10, 69, {"text"});
  show_help(-1);
  std::vector<int16_t> taken;
  // Takes handles until the open fails, so that the viewer's own open finds none left.
  for (int16_t h; (h = dos_open("TEST.MSG", DosAccess::read_only)) >= 0;) taken.push_back(h);
  auto state = script_keys({key_char('x')});
  show_help(0);
  // Given back before the checks, because a failed ASSERT leaves the test at once and would keep
  // them taken.
  for (int16_t h : taken) dos_close(h);
  EXPECT_EQ(help_handle, -1);
  ASSERT_EQ(state->screens.size(), 1u);
  expect_prompt(state->screens[0], "Help not available. Too many open files.");
}

TEST_F(HelpViewerTest, CursorPositionIsKept) {
  open_message(5, 16, 10, 69, {"text"});
  // Set after the file is opened and just before the viewer runs, which moves the cursor while
  // drawing and must put it back.
  set_cursor(3, 47);
  show(1, {key_escape});
  EXPECT_EQ(test_pc_cursor().row, 3);
  EXPECT_EQ(test_pc_cursor().column, 47);
}

}  // namespace
