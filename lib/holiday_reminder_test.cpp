/*
 * Checks when the holiday reminder fires, what it puts on the screen or on standard error, and
 * which help file is selected and open afterwards. Each test starts from a reset PC, blank system
 * parameters and two small message files in a scratch folder. Most tests set the holidays, run the
 * reminder with one scripted key and look at the screens recorded while it waited. The last one
 * reaches the reminder through load_system_parameters instead.
 */
#include "lib/holiday_reminder.h"

#include <gtest/gtest.h>

#include <string>

#include "lib/dates.h"
#include "lib/help.h"
#include "lib/help_test_support.h"
#include "lib/keyboard.h"
#include "lib/sysparms.h"

namespace {

using namespace help_support;

// Day 4020 is 2 January 1991, so 3654 is 1 January 1990 and 4012 is 25 December 1990. The last two
// slots are left at 0.
const int16_t holidays_1990[holiday_count] = {3654, 3703, 3756, 3801, 3838, 3899, 3979, 4012, 0, 0};
// New Year's Day and Christmas Day of 2025 and 2026.
constexpr int16_t new_year_2025 = 16438, christmas_2025 = 16796;
// Christmas 2026 is 17161, three days after the 17158 that the cases below use as 22 December
// 2026.
constexpr int16_t new_year_2026 = 16803, christmas_2026 = 17161;

class HolidayReminderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    // Matches the month/day/year text that today_day_number builds.
    std::strcpy(date_order, "MDY/");
    system_parameters = SystemParameters{};
    system_parameters.screen_fg = 7;
    system_parameters.screen_bg = 1;
    help_file_name[0] = '\0';
    help_handle = -1;
    // ZELLIB.MSG with message 1, KMR.MSG with message 44.
    save_message_file("ZELLIB.MSG", 1, " Holidays ", "update the holidays");
    save_message_file("KMR.MSG", 44, " Colors ", "no colour display");
  }
  // Closes the help file while folder_ still exists, since TearDown runs before the fixture's
  // members are destroyed.
  void TearDown() override { show_help(-1); }

  void save_message_file(const std::string& name, int message, const std::string& title,
                         const std::string& text) {
    RawMessageFile file;
    // Message 44 goes to slot 43 of index block 1. The block is fixed at 1, so this helper serves
    // messages 1 to 63 only; 64 would land in slot 0, the place of message 1.
    int slot = message - 1;
    file.entry(1, slot % 63, 2, 1, 5, 8, 10, 69, 2);
    file.stream(2, message_stream(title, {text}));
    file.save(folder_.file(name));
  }

  void set_holidays(const int16_t (&days)[holiday_count]) {
    std::copy(std::begin(days), std::end(days), system_parameters.holidays);
  }

  // Runs the reminder with one key scripted; true when it waited for a key,
  // that is when the message was shown.
  bool reminder_shown(int16_t today) {
    // Fills the screen first, so that a cleared cell can be told from one that was not touched.
    fill_screen_pattern();
    state_ = script_keys({key_char(' ')});
    holiday_reminder(today);
    return !state_->screens.empty();
  }

  ScratchFolder folder_;
  std::shared_ptr<RecordingFrontEnd::State> state_;
};

TEST_F(HolidayReminderTest, TodaysDayNumberWithTheMendedYears) {
  struct Case {
    int year, month, day;
    int16_t expected;
  } cases[] = {
      {1991, 1, 2, 4020}, {1999, 12, 31, 7305}, {2000, 1, 1, 7306}, {2026, 12, 22, 17158},
  };
  // The two middle cases are neighbouring days, 7305 and 7306, so the step from year text 99 to 00
  // must not break the count.
  for (const Case& c : cases) {
    test_pc_set_clock(c.year, c.month, c.day, 12, 0, 0);
    EXPECT_EQ(today_day_number(), c.expected) << c.year << "-" << c.month << "-" << c.day;
  }
}

TEST_F(HolidayReminderTest, FiresWhenChristmasIsPastOrNewYearIsZero) {
  struct Case {
    const char* what;
    int16_t new_year, christmas, today;
    bool shown;
  } cases[] = {
      {"1990 dates in 1991", 3654, 4012, 4020, true},
      {"on Christmas Day itself", 3654, 4012, 4012, false},
      {"New Year's Day 0", 0, 30000, 4020, true},
      {"all dates ahead", 4019, 4383, 4020, false},
      {"2025 dates in December 2026", new_year_2025, christmas_2025, 17158, true},
      {"2026 dates in December 2026", new_year_2026, christmas_2026, 17158, false},
      {"cleared New Year's Day is a date", -29250, christmas_2026, 17158, false},
  };
  // Each rule is tried apart from the other: with New Year's Day 0, Christmas is 30000, far ahead
  // of today. Christmas equal to today does not fire, because the comparison is strict, and -29250
  // counts as a date because only 0 marks New Year's Day as unset.
  for (const Case& c : cases) {
    system_parameters.holidays[new_years_day] = c.new_year;
    system_parameters.holidays[christmas_day] = c.christmas;
    EXPECT_EQ(holidays_out_of_date(c.today), c.shown) << c.what;
    EXPECT_EQ(reminder_shown(c.today), c.shown) << c.what;
  }
}

TEST_F(HolidayReminderTest, ShowsMessage1OnAClearedScreen) {
  set_holidays(holidays_1990);
  ASSERT_TRUE(reminder_shown(4020));
  const ScreenCells& s = state_->screens[0];
  EXPECT_EQ(cell_text(s, 5, 34, 10), " Holidays ");  // 10 + 59 / 2 - 10 / 2
  // The window's top row is 5 and its left column 10, so the first text line starts at row 6,
  // column 12.
  EXPECT_EQ(cell_text(s, 6, 12, 19), "update the holidays");
  EXPECT_EQ(cell_character(s, 0, 0), ' ');
  // Background 1 in the high four bits and foreground 7 in the low four, as set in SetUp.
  EXPECT_EQ(cell_attribute(s, 0, 0), 0x17);
  EXPECT_EQ(cell_attribute(s, 23, 79), 0x17);
  // Afterwards the cleared screen is left; the help file is closed again.
  EXPECT_EQ(cell_attribute(screen_cells(), 6, 12), 0x17);
  EXPECT_EQ(help_handle, -1);
  // No file was selected before the reminder, so there is no name to go back to and the library
  // file stays selected, though closed.
  EXPECT_STREQ(help_file_name, "ZELLIB.MSG");
}

TEST_F(HolidayReminderTest, PreviouslySelectedHelpFileIsOpenAgainAfterwards) {
  set_holidays(holidays_1990);
  select_help_file("KMR.MSG");
  show_help(0);
  ASSERT_GE(help_handle, 0);
  ASSERT_TRUE(reminder_shown(4020));
  EXPECT_EQ(cell_text(state_->screens[0], 6, 12, 19), "update the holidays");
  EXPECT_STREQ(help_file_name, "KMR.MSG");
  ASSERT_GE(help_handle, 0);
  HelpLines lines;
  MessageIndexEntry entry;
  char title[40];
  // Only KMR.MSG has a message 44, so finding it proves that the handle belongs to that file and
  // not just that the name was put back.
  EXPECT_EQ(find_message(help_handle, 44, lines, entry, title), 0);
  EXPECT_STREQ(title, " Colors ");
}

TEST_F(HolidayReminderTest, OpenLibraryHelpFileIsUsedAndStaysOpen) {
  set_holidays(holidays_1990);
  select_help_file("ZELLIB.MSG");
  show_help(0);
  int16_t handle = help_handle;
  ASSERT_GE(handle, 0);
  ASSERT_TRUE(reminder_shown(4020));
  // The unchanged handle goes with the short path, which shows the message without closing or
  // selecting anything.
  EXPECT_EQ(help_handle, handle);
  EXPECT_STREQ(help_file_name, "ZELLIB.MSG");
}

TEST_F(HolidayReminderTest, MissingLibraryHelpFileShowsNothingAndDoesNotWait) {
  std::remove(folder_.file("ZELLIB.MSG").c_str());
  set_holidays(holidays_1990);
  // With the file gone there is no message 1 to display, so no wait for a key is recorded.
  EXPECT_FALSE(reminder_shown(4020));
}

// Unattended runs: the reminder only informs, so when no key can come it
// writes the message to standard error and the run goes on.
TEST_F(HolidayReminderTest, WithNoKeyToComeTheTextGoesToStandardError) {
  set_holidays(holidays_1990);
  struct Case {
    const char* what;
    const char* script;
    int keys_read_first;
  } cases[] = {{"empty script", "", 0}, {"exhausted script", "x", 1}};
  for (const Case& c : cases) {
    test_pc_reset();
    // The round before leaves "ZELLIB.MSG" selected, so the name is cleared to give both rounds
    // the same start.
    help_file_name[0] = '\0';
    test_pc_script_keys(c.script);
    // Uses up the "x", after which key_can_come is false just as with the empty script.
    for (int i = 0; i < c.keys_read_first; ++i) next_key();
    fill_screen_pattern();
    const ScreenCells before = screen_cells();
    ::testing::internal::CaptureStderr();
    holiday_reminder(4020);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), " Holidays\nupdate the holidays\n") << c.what;
    // An unchanged screen shows that clear_screen was not reached either.
    EXPECT_EQ(screen_cells(), before) << c.what;
    EXPECT_EQ(help_handle, -1) << c.what;
  }
}

TEST_F(HolidayReminderTest, WithAKeyInTheScriptTheMessageIsShownOnTheScreen) {
  set_holidays(holidays_1990);
  test_pc_script_keys("<Enter>");
  ::testing::internal::CaptureStderr();
  holiday_reminder(4020);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_FALSE(key_can_come());  // the viewer took the key
  EXPECT_EQ(cell_attribute(screen_cells(), 6, 12), 0x17);  // the cleared screen is left
}

TEST_F(HolidayReminderTest, LoadingTheParametersRunsTheReminder) {
  uint8_t block[block_size];
  build_default_block(block, 'C', 3, 3650, colour_defaults);
  write_bytes(folder_.file("SYSPARMS.IDX"), {block, block + block_size});
  struct Case {
    int year;
    bool shown;
  } cases[] = {{1990, false}, {1991, true}, {2026, true}};
  for (const Case& c : cases) {
    test_pc_set_clock(c.year, 6, 1, 9, 0, 0);
    // A new script and state for each year, so that a screen recorded in an earlier round is not
    // counted again.
    auto state = script_keys({key_char(' ')});
    load_system_parameters();
    EXPECT_EQ(!state->screens.empty(), c.shown) << c.year;
  }
}

}  // namespace
