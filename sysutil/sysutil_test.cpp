#include "sysutil/sysutil.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "sysutil/sysutil_test_support.h"

namespace {

using namespace sysutil_support;

const char refusal_line[] = "Please type DIVE <CR> to Start ZEL Tradevisory\n";
const char no_colour_title[] = " Color Selection Not Available ";

class StartUpTest : public SysutilTest {
 protected:
  // A file that every rewrite changes: format marker 0 (a rewrite puts 253),
  // a 14-character data path, reserved bytes that must survive.
  Block marked_block() {
    Block b = installed_block();
    put_s16(b.data(), format_marker_offset, 0);
    set_field(b, 1, "D:\\TRADE\\DATA1");
    b[100] = 0xA5;
    b[300] = 0x5A;
    return b;
  }
};

TEST_F(StartUpTest, AStartKeyNotBeginningWithCapitalSIsRefused) {
  save_parameters(installed_block());
  for (const char* command : {"s 0 1 1 3 3 1", "X 0 1 1 3 3 1", "", "start 0 0 1 3 3 1"}) {
    Session run = run_sysutil_with(command, "<Esc>");
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_EQ(run.out, refusal_line) << command;
    EXPECT_TRUE(run.screens.empty()) << command;
    EXPECT_EQ(run.keys_left, 1u) << command;
    EXPECT_EQ(text_at(screen_cells(), 0, 0, 80), std::string(80, ' ')) << command;
  }
  EXPECT_EQ(saved_parameters(), installed_block());
  Session accepted = run_sysutil_with("Start 0 1 9 3 3 1", "");
  EXPECT_EQ(accepted.out, "");
}

TEST_F(StartUpTest, SetupFlagZeroIgnoresTheFunctionAndDoesNotLoadFirst) {
  // A complete file whose holidays are out of date: a load at start-up would
  // show the reminder once more before the set-up shows it.
  Block b = installed_block();
  put_s16(b.data(), holidays_offset + 2 * christmas_day, 4012);
  save_parameters(b);
  Session run = run_sysutil_with("S 0 0 4 7 3 1", "<Esc>");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.keys_ran_out);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_TRUE(shows(run.screens[0], holidays_out_of_date_title));
  EXPECT_EQ(screens_showing(run, no_colour_title), 0);
  EXPECT_EQ(saved_parameters(), b);
}

TEST_F(StartUpTest, ColoursOnADisplayThatIsNotColourShowMessage44) {
  Block b = marked_block();
  save_parameters(b);
  Session run = run_sysutil_with("S 0 1 4 7 3 1", "<Esc>");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.screens.size(), 1u);
  EXPECT_TRUE(shows(run.screens[0], no_colour_title));
  EXPECT_FALSE(shows(run.screens[0], " Color Palette "));
  EXPECT_EQ(saved_parameters(), b);  // nothing rewritten
  EXPECT_EQ(help_handle, -1);
}

TEST_F(StartUpTest, LeavingColoursOrHolidaysAlwaysRewritesBlock1) {
  struct Case {
    const char* command;
    const char* screen_title;
  } cases[] = {{"S 0 1 4 3 3 1", " Color Selection "}, {"S 0 1 3 3 3 1", " Holiday Designation "}};
  for (const Case& c : cases) {
    Block b = marked_block();
    save_parameters(b);
    Session run = run_sysutil_with(c.command, "<Esc>");
    EXPECT_EQ(run.status, 0) << c.command;
    EXPECT_FALSE(run.keys_ran_out) << c.command;
    ASSERT_FALSE(run.screens.empty()) << c.command;
    EXPECT_TRUE(shows(run.screens[0], c.screen_title)) << c.command;
    // Nothing edited: only the format marker tells that block 1 was written;
    // the texts, the reserved bytes and the rest come back as they were.
    Block expected = b;
    put_s16(expected.data(), format_marker_offset, complete_format_marker);
    EXPECT_EQ(saved_parameters(), expected) << c.command;
  }
}

TEST_F(StartUpTest, ColoursAndHolidaysWithoutAParametersFile) {
  Session run = run_sysutil_with("S 0 1 3 3 3 1", "<Esc>");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(shows(run.screens.at(0), " Holiday Designation "));
  EXPECT_FALSE(std::filesystem::exists(path("SYSPARMS.IDX")));
}

TEST_F(StartUpTest, OtherFunctionCodesRunNothing) {
  save_parameters(installed_block());
  for (const char* command : {"S 0 1 5 3 3 1", "S 0 1 0 3 3 1", "S 0 1"}) {
    Session run = run_sysutil_with(command, "<Esc>");
    EXPECT_EQ(run.status, 0) << command;
    EXPECT_TRUE(run.screens.empty()) << command;
    EXPECT_EQ(run.out, "") << command;
  }
  EXPECT_EQ(saved_parameters(), installed_block());
}

TEST_F(StartUpTest, TheStartUpLoadShowsTheHolidayReminder) {
  Block b = installed_block();
  put_s16(b.data(), holidays_offset, 0);  // no New Year's Day
  save_parameters(b);
  Session run = run_sysutil_with("S 0 1 3 3 3 1", "<Enter> <Esc>");
  EXPECT_EQ(run.status, 0);
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_TRUE(shows(run.screens[0], holidays_out_of_date_title));
  EXPECT_TRUE(shows(run.screens[1], " Holiday Designation "));
  // The program's own help file is selected again after the reminder and
  // closed at the end.
  EXPECT_STREQ(help_file_name, "KMR.MSG");
  EXPECT_EQ(help_handle, -1);
}

TEST_F(StartUpTest, EachRunStartsFromEmptySettings) {
  save_parameters(installed_block());
  run_sysutil_with("S 0 1 3 3 3 1", "<Esc>");
  EXPECT_EQ(system_parameters.screen_fg, 7);
  std::filesystem::remove(path("SYSPARMS.IDX"));
  Session run = run_sysutil_with("S 0 1 3 3 3 1", "<Esc>");
  EXPECT_EQ(system_parameters.screen_fg, 0);
  EXPECT_EQ(cell_attribute(run.screens.at(0), 3, 23), 0x00);
}

}  // namespace
