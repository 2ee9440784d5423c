// The launcher in a real terminal: the main menu of a demo installation,
// every report and utility started from it and shown on the screen, the
// menu back each time the program ends, the date box, and the shell's
// terminal given back when the menu is left. Skipped when tmux is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "tests/tmux_test_support.h"

namespace {

using namespace tmux_support;

const char menu_prompt[] =
    "Choose with the arrow keys and Enter or a first letter.  F1 Help.  Esc leaves.";

// A demo installation of 30 securities up to 28 June 2024 and a tmux
// server whose shell runs zel in it.
class ZelTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<Tmux>();
    install_ = tmux_->path("install");
    const std::string make = settings_ + " " + shell_quoted(ZEL_ZEL) + " init " +
                             shell_quoted(install_.string()) + " >/dev/null && " +
                             shell_quoted(ZEL_ZELDATA) + " demo " +
                             shell_quoted((install_ / "ZEL" / "DATA").string()) +
                             " --securities 30 --end 2024-06-28 2>/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ASSERT_TRUE(tmux_->record_modes("modes.before"));
  }

  // Starts the main menu; its exit status goes to the file "status".
  void start_menu() {
    tmux_->command("cd " + shell_quoted(install_.string()) + " && " + settings_ + " " +
                   shell_quoted(ZEL_ZEL) + "; echo $? > " + shell_quoted(status().string()));
    ASSERT_TRUE(prompt_shown(*tmux_, menu_prompt));
  }

  fs::path status() const { return tmux_->path("status"); }

  // Whether the screen comes to show `text` in row `row`.
  bool row_shows(int row, const std::string& text) {
    return eventually([&] { return column_of(tmux_->screen(), row, text) >= 0; });
  }

  // Whether the menu comes back with the pull-down open whose first item,
  // in row 4, is `item`.
  bool menu_back_with(const std::string& item) {
    return prompt_shown(*tmux_, menu_prompt) && row_shows(4, "\u2502 " + item);
  }

  // ESC closes the pull-down of `item`; the bar drops keys typed before it
  // waits, so the second ESC, which leaves, comes once the pull-down is
  // gone. The menu ends with status 0 and gives the terminal back.
  void leave_from_pull_down(const std::string& item) {
    tmux_->keys("Escape");
    ASSERT_TRUE(eventually([&] { return column_of(tmux_->screen(), 4, item) < 0; }));
    leave_menu();
  }
  void leave_menu() {
    tmux_->keys("Escape");
    EXPECT_EQ(status_written(status()), "0\n");
    expect_terminal_given_back(*tmux_);
  }

  // Whether the printer file comes to hold `text`.
  bool printed(const std::string& text) {
    return eventually(
        [&] { return file_text(install_ / "LPT1.PRN").find(text) != std::string::npos; });
  }

  const std::string settings_ = without_settings() + " ZEL_CLOCK=2024-07-01T09:00:00";
  std::unique_ptr<Tmux> tmux_;
  fs::path install_;
};

TEST_F(ZelTerminal, MainMenuToTheExpertAnalysisAndBack) {
  Tmux& tmux = *tmux_;
  start_menu();
  Screen s = tmux.screen();
  EXPECT_EQ(text_at(s, 0, 31, 17), " ZEL Tradevisory ");
  EXPECT_EQ(text_at(s, 1, 1, 9), " Reports ");
  EXPECT_EQ(text_at(s, 18, 12, 24), "Analysis date   06/28/24");
  // The menu colours of the colour set: the border green, the highlighted
  // item bright white on red.
  EXPECT_EQ(cell_at(s, 0, 0).foreground, 2);
  EXPECT_EQ(cell_at(s, 1, 3).foreground, 15);
  EXPECT_EQ(cell_at(s, 1, 3).background, 1);

  tmux.keys("Enter");
  ASSERT_TRUE(eventually([&] { return text_at(tmux.screen(), 4, 2, 15) == "Expert Analysis"; }));
  tmux.keys("Enter");
  ASSERT_TRUE(prompt_shown(
      tmux, "Press P key to send report to printer or S key to display report on screen."));
  tmux.keys("s");
  ASSERT_TRUE(
      prompt_shown(tmux, "Press PgDn key to go to next page, P key to print, or ESC key to exit."));
  EXPECT_EQ(text_at(tmux.screen(), 1, 27, 24), " Expert Analysis Report ");
  tmux.keys("Escape");
  // The menu is back, its Reports pull-down open as it was left.
  ASSERT_TRUE(menu_back_with("Expert Analysis"));
  leave_from_pull_down("Expert Analysis");
}

// Every item of both pull-downs: the reports by the arrows and Enter, each
// shown on the screen and left with ESC (the two printed ones printed), the
// utilities by Enter and by their letters, each opened and left; the menu
// comes back each time with its pull-down open.
TEST_F(ZelTerminal, EveryItemOfBothMenusAndBack) {
  Tmux& tmux = *tmux_;
  start_menu();
  tmux.keys("Enter");
  ASSERT_TRUE(row_shows(4, "\u2502 Expert Analysis"));

  struct ShownReport {
    const char* title;
    int title_row;
    bool asks;  // asks first whether to print it or show it
  };
  const ShownReport shown[] = {{" Expert Analysis Report ", 1, true},
                               {" Long Expert List Report ", 1, true},
                               {" Action List ", 0, false},
                               {" Weighted Action List ", 0, true},
                               {" Signal Review ", 1, false}};
  for (size_t i = 0; i < std::size(shown); ++i) {
    const ShownReport& r = shown[i];
    SCOPED_TRACE(r.title);
    if (i > 0) tmux.keys("Down");
    tmux.keys("Enter");
    if (r.asks) {
      ASSERT_TRUE(prompt_shown(
          tmux, "Press P key to send report to printer or S key to display report on screen."));
      tmux.keys("s");
    }
    ASSERT_TRUE(row_shows(r.title_row, r.title));
    ASSERT_TRUE(eventually(
        [&] { return column_of(tmux.screen(), 24, "ESC key to exit") >= 0; }));
    tmux.keys("Escape");
    ASSERT_TRUE(menu_back_with("Expert Analysis"));
  }
  // The Master Security List goes straight to the printer.
  tmux.keys("Down Enter");
  ASSERT_TRUE(printed("Master Security List"));
  ASSERT_TRUE(menu_back_with("Expert Analysis"));
  // The Printed Series: Space marks the Expert Analysis, Enter prints it.
  tmux.keys("Down Enter");
  ASSERT_TRUE(row_shows(3, " Print Series "));
  tmux.keys("Space");
  ASSERT_TRUE(row_shows(4, "[X] Expert Analysis"));
  tmux.keys("Enter");
  ASSERT_TRUE(printed("Expert Analysis Report"));
  ASSERT_TRUE(menu_back_with("Expert Analysis"));

  // Right walks on to the Utilities pull-down.
  tmux.keys("Right");
  ASSERT_TRUE(row_shows(4, "\u2502 System Parameters"));
  struct Utility {
    const char* key;
    const char* title;
    const char* shown;  // a text of its screen
    const char* leave;
  };
  const Utility utilities[] = {
      {"Enter", " System Parameters ", "Enter path where data is located.", "Escape"},
      {"m", " Messages ", "List complete, press any key.", "Space"},
      {"h", " Holiday Designation ", "Enter date the Exchanges are closed for New Year's Day.",
       "Escape"},
      {"c", " Color Selection ", "Press [Esc] to exit from Color Selection.", "Escape"},
  };
  for (const Utility& u : utilities) {
    SCOPED_TRACE(u.title);
    tmux.keys(u.key);
    ASSERT_TRUE(eventually([&] {
      Screen s = tmux.screen();
      bool titled = false, showing = false;
      for (int row = 0; row < 25; ++row) {
        titled = titled || column_of(s, row, u.title) >= 0;
        showing = showing || column_of(s, row, u.shown) >= 0;
      }
      return titled && showing;
    }));
    tmux.keys(u.leave);
    ASSERT_TRUE(menu_back_with("System Parameters"));
  }
  leave_from_pull_down("System Parameters");
}

// The date box: a typed date that fills the field stays in it until Enter
// takes it; End and a digit after the full date end the field as the
// filling digit did, without a beep and with the date as it was.
TEST_F(ZelTerminal, TheDateBoxTakesAFilledDateOnEnter) {
  Tmux& tmux = *tmux_;
  start_menu();
  const std::string field_prompt =
      "Enter the analysis date, MM/DD/YY; clear it for the newest.  F1 for Help.";
  tmux.keys("d");
  ASSERT_TRUE(prompt_shown(tmux, field_prompt));
  const int field = column_of(tmux.screen(), 5, "Date     ") + 9;
  ASSERT_GT(field, 9);
  const std::string at_start = "5," + std::to_string(field);
  auto waits_in_field = [&](const std::string& date) {
    return eventually([&] {
      return tmux.format("#{cursor_y},#{cursor_x}") == at_start &&
             text_at(tmux.screen(), 5, field, 8) == date &&
             text_at(tmux.screen(), 24, 3, 20) == field_prompt.substr(0, 20);
    });
  };
  tmux.keys("0 6 2 0 2 4");
  // The field begins again with the date typed, for the Enter.
  ASSERT_TRUE(waits_in_field("06/20/24"));
  tmux.keys("End");
  ASSERT_TRUE(eventually(
      [&] { return tmux.format("#{cursor_x}") == std::to_string(field + 8); }));
  tmux.keys("7");
  ASSERT_TRUE(waits_in_field("06/20/24"));
  EXPECT_EQ(text_at(tmux.screen(), 5, field + 8, 1), " ");
  tmux.keys("Enter");
  ASSERT_TRUE(prompt_shown(tmux, menu_prompt));
  Screen s = tmux.screen();
  EXPECT_EQ(text_at(s, 18, 12, 24), "Analysis date   06/20/24");
  EXPECT_EQ(text_at(s, 19, 28, 16), "the date you set");
  EXPECT_LT(column_of(s, 5, "Date"), 0);
  leave_menu();
}

// A price file dated decades ahead, imported on purpose: the menu analyses
// up to today and says why.
TEST(ZelTerminal, TheMenuAnalysesUpToTodayWhenTheDataGoesOnPastIt) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  const fs::path install = tmux.path("install");
  const fs::path data = install / "ZEL" / "DATA";
  const fs::path csv = tmux.path("future.csv");
  const std::string settings = without_settings() + " ZEL_CLOCK=2024-07-01T09:00:00";
  const std::string make =
      "printf 'Date,High,Low,Close,Volume\\n2064-06-27,12.5,11.5,12,1000\\n' > " +
      shell_quoted(csv.string()) + " && " + settings + " " + shell_quoted(ZEL_ZEL) + " init " +
      shell_quoted(install.string()) + " >/dev/null && " + settings + " " + shell_quoted(ZEL_ZELDATA) +
      " demo " + shell_quoted(data.string()) + " --securities 5 --end 2024-06-28 2>/dev/null && " +
      settings + " " + shell_quoted(ZEL_ZELDATA) + " import " + shell_quoted(data.string()) + " " +
      shell_quoted(csv.string()) + " --symbol SYN0001 --allow-future --allow-gap 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);

  const fs::path status = tmux.path("status");
  tmux.command("cd " + shell_quoted(install.string()) + " && " + settings + " " +
               shell_quoted(ZEL_ZEL) + "; echo $? > " + shell_quoted(status.string()));
  ASSERT_TRUE(prompt_shown(
      tmux, "Choose with the arrow keys and Enter or a first letter.  F1 Help.  Esc leaves."));
  Screen s = tmux.screen();
  EXPECT_EQ(text_at(s, 18, 12, 24), "Analysis date   07/01/24");
  EXPECT_EQ(text_at(s, 19, 28, 31), "today: the data goes on past it");
  tmux.keys("Escape");
  EXPECT_EQ(status_written(status), "0\n");
}

}  // namespace
