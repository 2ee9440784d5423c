// The report program in a real terminal: the Expert Analysis of a generated
// market, shown on the screen, paged with PgDn and left with ESC, the
// screen read back from tmux and the shell's terminal checked afterwards.
// Skipped when tmux is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "files/blocks.h"
#include "lib/sysparms.h"
#include "tests/tmux_test_support.h"

namespace {

using namespace tmux_support;

TEST(ExprptTerminal, ExpertAnalysisPagedOnTheScreenAndLeftWithEsc) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  const fs::path install = tmux.path("install"), market = tmux.path("market");
  fs::create_directories(install);
  const std::string make_market = shell_quoted(ZEL_ZELDATA) + " demo " + shell_quoted(market.string()) +
                                  " --securities 40 --end 2024-06-28 2>/dev/null";
  ASSERT_EQ(std::system(make_market.c_str()), 0);
  // The default colours, the data path D:\ and the holidays of 2024 (no
  // reminder).
  uint8_t block[block_size];
  build_default_block(block, 'C', 3, 1, colour_defaults);
  put_field_text(block, field_offset(1), "D:\\", field_width(1));
  put_s16(block, holidays_offset + 2 * new_years_day, 16072);
  put_s16(block, holidays_offset + 2 * christmas_day, 16431);
  std::ofstream(install / "SYSPARMS.IDX", std::ios::binary).write(reinterpret_cast<const char*>(block), block_size);

  ASSERT_TRUE(tmux.record_modes("modes.before"));
  const fs::path status = tmux.path("status"), printer = tmux.path("lpt1.prn");
  tmux.command("cd " + shell_quoted(install.string()) + " && " + without_settings() +
               " ZEL_DRIVE_D=" + shell_quoted(market.string()) + " ZEL_CLOCK=2024-07-01T09:00:00 ZEL_PRINTER=" +
               shell_quoted(printer.string()) + " " + shell_quoted(ZEL_EXPRPT) + " S 16251 3 0; echo $? > " +
               shell_quoted(status.string()));

  ASSERT_TRUE(prompt_shown(
      tmux, "Press P key to send report to printer or S key to display report on screen."));
  Screen s = tmux.screen();
  EXPECT_EQ(text_at(s, 0, 31, 17), " Expert Analysis ");
  EXPECT_EQ(text_at(s, 0, 12, 1), "╤");
  EXPECT_EQ(text_at(s, 2, 51, 1), "┼");
  EXPECT_EQ(text_at(s, 23, 12, 1), "╧");
  EXPECT_EQ(text_at(s, 1, 2, 6), "ticker");
  EXPECT_EQ(text_at(s, 22, 2, 3), "SYN");  // 40 rows went by, the screen scrolled
  // Terminal colours: the frame green, the prompt bright white on red.
  EXPECT_EQ(cell_at(s, 0, 0).foreground, 2);
  EXPECT_EQ(cell_at(s, 24, 2).foreground, 15);
  EXPECT_EQ(cell_at(s, 24, 2).background, 1);

  tmux.keys("s");
  ASSERT_TRUE(
      prompt_shown(tmux, "Press PgDn key to go to next page, P key to print, or ESC key to exit."));
  s = tmux.screen();
  EXPECT_EQ(text_at(s, 0, 31, 15), "ZEL Tradevisory");
  EXPECT_EQ(text_at(s, 1, 27, 24), " Expert Analysis Report ");
  EXPECT_EQ(text_at(s, 2, 35, 8), "06/28/24");
  EXPECT_EQ(text_at(s, 3, 5, 16), "ticker   op name");
  EXPECT_EQ(text_at(s, 6, 33, 13), "Upside Rating");
  EXPECT_EQ(text_at(s, 8, 5, 3), "SYN");

  tmux.keys("PgDn");
  ASSERT_TRUE(prompt_shown(
      tmux, "Press PgDn key to go to next page, PgUp to go to previous page, or P to print."));
  EXPECT_EQ(text_at(tmux.screen(), 6, 33, 13), "Price Changes");

  tmux.keys("Escape");
  EXPECT_EQ(status_written(status), "0\n");
  expect_terminal_given_back(tmux);
  EXPECT_FALSE(fs::exists(printer));  // nothing was printed
}

}  // namespace
