// The launcher in a real terminal: the main menu of a demo installation,
// the Expert Analysis started from it and shown on the screen, the menu
// back when the report program ends, and the shell's terminal given back
// when the menu is left. Skipped when tmux is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tmux_test_support.h"

namespace {

using namespace tmux_support;

TEST(ZelTerminal, MainMenuToTheExpertAnalysisAndBack) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  const fs::path install = tmux.path("install");
  const std::string settings = without_settings() + " ZEL_CLOCK=2024-07-01T09:00:00";
  const std::string make = settings + " " + shell_quoted(ZEL_ZEL) + " init " +
                           shell_quoted(install.string()) + " >/dev/null && " +
                           shell_quoted(ZEL_ZELDATA) + " demo " +
                           shell_quoted((install / "ZEL" / "DATA").string()) +
                           " --securities 30 --end 2024-06-28 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);

  ASSERT_TRUE(tmux.record_modes("modes.before"));
  const fs::path status = tmux.path("status");
  tmux.command("cd " + shell_quoted(install.string()) + " && " + settings + " " +
               shell_quoted(ZEL_ZEL) + "; echo $? > " + shell_quoted(status.string()));
  const std::string menu_prompt =
      "Choose with the arrow keys and Enter or a first letter.  F1 Help.  Esc leaves.";
  ASSERT_TRUE(prompt_shown(tmux, menu_prompt));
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
  ASSERT_TRUE(prompt_shown(tmux, menu_prompt));
  ASSERT_TRUE(eventually([&] { return text_at(tmux.screen(), 4, 2, 15) == "Expert Analysis"; }));
  // ESC closes the pull-down; the bar drops keys typed before it waits, so
  // the second ESC, which leaves, comes once the pull-down is gone.
  tmux.keys("Escape");
  ASSERT_TRUE(eventually([&] { return text_at(tmux.screen(), 4, 2, 15) != "Expert Analysis"; }));
  tmux.keys("Escape");
  EXPECT_EQ(status_written(status), "0\n");
  expect_terminal_given_back(tmux);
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
