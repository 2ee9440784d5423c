// The launcher in a real terminal: the main menu of a demo installation,
// the Expert Analysis started from it and shown on the screen, the menu
// back when the report program ends, and the shell's terminal given back
// when the menu is left; a printout lost from the menu named on its screen
// and in its exit status. Skipped when tmux is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/tmux_test_support.h"

namespace {

using namespace tmux_support;

const std::string settings = without_settings() + " ZEL_CLOCK=2024-07-01T09:00:00";
const std::string menu_prompt =
    "Choose with the arrow keys and Enter or a first letter.  F1 Help.  Esc leaves.";

// An installation with a demo market of 30 securities up to 28 June 2024.
void make_installation(const fs::path& install) {
  const std::string make = settings + " " + shell_quoted(ZEL_ZEL) + " init " +
                           shell_quoted(install.string()) + " >/dev/null && " +
                           shell_quoted(ZEL_ZELDATA) + " demo " +
                           shell_quoted((install / "ZEL" / "DATA").string()) +
                           " --securities 30 --end 2024-06-28 2>/dev/null";
  ASSERT_EQ(std::system(make.c_str()), 0);
}

TEST(ZelTerminal, MainMenuToTheExpertAnalysisAndBack) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  const fs::path install = tmux.path("install");
  make_installation(install);

  ASSERT_TRUE(tmux.record_modes("modes.before"));
  const fs::path status = tmux.path("status");
  tmux.command("cd " + shell_quoted(install.string()) + " && " + settings + " " +
               shell_quoted(ZEL_ZEL) + "; echo $? > " + shell_quoted(status.string()));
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

// The Expert Analysis printed to a printer command that fails: the menu
// comes back saying so, and leaving it ends zel with exit status 4.
TEST(ZelTerminal, APrintoutLostFromTheMenuIsNamedAndEndsWith4) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  const fs::path install = tmux.path("install");
  make_installation(install);
  ASSERT_TRUE(tmux.record_modes("modes.before"));
  const fs::path status = tmux.path("status");
  tmux.command("cd " + shell_quoted(install.string()) + " && " + settings +
               " ZEL_PRINTER='|false' " + shell_quoted(ZEL_ZEL) + "; echo $? > " +
               shell_quoted(status.string()));
  ASSERT_TRUE(prompt_shown(tmux, menu_prompt));
  tmux.keys("Enter");
  ASSERT_TRUE(eventually([&] { return text_at(tmux.screen(), 4, 2, 15) == "Expert Analysis"; }));
  tmux.keys("Enter");
  ASSERT_TRUE(prompt_shown(
      tmux, "Press P key to send report to printer or S key to display report on screen."));
  tmux.keys("p");
  ASSERT_TRUE(prompt_shown(tmux, "The printout of exprpt was lost: the printer did not take it."));
  tmux.keys("Escape");
  ASSERT_TRUE(eventually([&] { return text_at(tmux.screen(), 4, 2, 15) != "Expert Analysis"; }));
  tmux.keys("Escape");
  EXPECT_EQ(status_written(status), "4\n");
  expect_terminal_given_back(tmux);
}

}  // namespace
