/*
 * Runs the whole utility with a script of keys and checks the holiday form from outside, by the
 * screens it showed and the parameter block it saved. A screen is captured at each key the form
 * waits for, so screens[n] is what the user saw before key n, counted from 0. keys_ran_out and
 * keys_left together show that the form ended exactly where the script did.
 */
#include "sysutil/holiday_form.h"

#include <gtest/gtest.h>

#include "sysutil/form_table.h"
#include "sysutil/sysutil_test_support.h"

namespace {

using namespace sysutil_support;

const char holidays_run[] = "S 0 1 3 3 3 1";
constexpr uint8_t screen_colours = 0x07, text_colours = 0x0F, bold_colours = 0x4F,
                  border_colours = 0x02;

// Each test starts from the same saved parameters, the installed block, and so from known
// holidays.
class HolidayFormTest : public SysutilTest {
 protected:
  void SetUp() override {
    SysutilTest::SetUp();
    save_parameters(installed_block());
  }
  static std::string prompt_of(int entry) { return make_form_table()[entry].prompt; }
  int16_t saved_holiday(int k) const { return holiday_of(saved_parameters(), k); }
};

TEST_F(HolidayFormTest, TheFormAtItsRowsAndColumns) {
  Session run = run_sysutil_with(holidays_run, "<Esc>");
  ASSERT_EQ(run.screens.size(), 1u);
  const ScreenCells& s = run.screens[0];
  // 213 and 190 are the top left and bottom right corners of the frame in code page 437.
  EXPECT_EQ(cell_character(s, 1, 15), 213);
  EXPECT_EQ(cell_character(s, 14, 63), 190);
  EXPECT_EQ(cell_attribute(s, 14, 63), border_colours);
  EXPECT_EQ(text_at(s, 1, 29, 21), " Holiday Designation ");
  const char* labels[] = {"New Year's Day",
                          "Washington's Birthday",
                          "Good Friday",
                          "Memorial Day",
                          "Independence Day",
                          "Labor Day",
                          "Thanksgiving Day",
                          "Christmas Day",
                          "Other",
                          "Other"};
  for (int k = 0; k < 10; ++k) {
    EXPECT_EQ(text_at(s, 3 + k, 23, static_cast<int>(std::strlen(labels[k]))), labels[k]) << k;
    EXPECT_EQ(cell_attribute(s, 3 + k, 23), screen_colours) << k;
  }
  // New Year's Day being edited; the 1990 dates of the default block in the
  // text colours; the free holidays (0) empty.
  EXPECT_EQ(text_at(s, 3, 47, 8), "01/01/26");
  EXPECT_EQ(cell_attribute(s, 3, 47), bold_colours);
  EXPECT_EQ(text_at(s, 4, 47, 8), "02/19/90");
  EXPECT_EQ(cell_attribute(s, 4, 47), text_colours);
  EXPECT_EQ(text_at(s, 10, 47, 8), "12/25/26");
  EXPECT_EQ(text_at(s, 11, 47, 8), "        ");
  // The prompt is centred on row 24: 55 characters on 80 columns start at (80 - 55) / 2 = 12.
  EXPECT_EQ(text_at(s, 24, 12, 55), prompt_of(13));
}

TEST_F(HolidayFormTest, SixDigitsFillADateAndMoveOn) {
  Session run = run_sysutil_with(holidays_run, "0 1 0 1 2 7 <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  ASSERT_EQ(run.screens.size(), 7u);
  // This prompt has another length and so another column; the whole row is searched.
  EXPECT_NE(text_at(run.screens[6], 24, 0, 80).find(prompt_of(14)), std::string::npos);
  EXPECT_EQ(saved_holiday(new_years_day), date_to_day(2027, 1, 1));
}

TEST_F(HolidayFormTest, OnTheSecondOtherSixDigitsCompleteTheForm) {
  // PgDn goes to entry 22, whose next entry is itself, so the sixth digit ends the form and no ESC
  // is needed.
  Session run = run_sysutil_with(holidays_run, "<PgDn> 1 2 3 1 2 6");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(run.keys_left, 0u);
  EXPECT_EQ(saved_holiday(other_holiday_2), date_to_day(2026, 12, 31));
}

TEST_F(HolidayFormTest, UpOnTheFirstAndDownOnTheLastLeave) {
  for (const char* keys : {"<Up>", "<PgDn> <Down>", "<PgDn> <Enter>", "<Down> <PgUp> <Up>"}) {
    // Each script must end the form with its last key, with neither a key to spare nor one asked
    // for in vain.
    Session run = run_sysutil_with(holidays_run, keys);
    EXPECT_FALSE(run.keys_ran_out) << keys;
    EXPECT_EQ(run.keys_left, 0u) << keys;
  }
  // Other extended keys stay on the field.
  Session run = run_sysutil_with(holidays_run, "<F2> <C-Home> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(run.screens.size(), 3u);
}

TEST_F(HolidayFormTest, A2026DateIsStoredAndEscKeepsEarlierChanges) {
  // PgDn, Up and Up go through both Other fields to Christmas Day, where Ctrl-D clears the old
  // date.
  Session run = run_sysutil_with(holidays_run, "<PgDn> <Up> <Up> <C-D> 1 2 2 4 2 6 <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  Block saved = saved_parameters();
  EXPECT_EQ(holiday_of(saved, christmas_day), date_to_day(2026, 12, 24));
  // Day 1 is 1 January 1980, so 31 December 1979 is 0 and 24 December 2026 is 17160.
  EXPECT_EQ(holiday_of(saved, christmas_day), 17160);
  // Leaving the Other field with ESC stores its (empty) value as no date.
  EXPECT_LT(holiday_of(saved, other_holiday_1), 0);
  EXPECT_EQ(holiday_of(saved, washingtons_birthday), 3703);
}

TEST_F(HolidayFormTest, AClearedDateIsStoredBelowZeroAndShowsEmpty) {
  run_sysutil_with(holidays_run, "<C-D> <Enter> <Esc>");
  EXPECT_EQ(saved_holiday(new_years_day), text_to_day(""));
  EXPECT_EQ(saved_holiday(new_years_day), -29250);
  // Next time: empty, and the start-up reminder takes it as a date, not 0.
  Session run = run_sysutil_with(holidays_run, "<Down> <Esc>");
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_FALSE(shows(run.screens[0], holidays_out_of_date_title));
  // Edited, the empty date shows its picture; left, nothing.
  EXPECT_EQ(text_at(run.screens[0], 3, 47, 8), "MM/DD/YY");
  EXPECT_EQ(text_at(run.screens[1], 3, 47, 8), "        ");
}

TEST_F(HolidayFormTest, ADateBefore1980IsStoredAndShowsEmpty) {
  run_sysutil_with(holidays_run, "<C-D> 1 2 2 5 7 9 <Esc>");
  // Counted back from day 0, 31 December 1979; numbers of 0 and below are drawn as blanks.
  EXPECT_EQ(saved_holiday(new_years_day), -6);
  Session run = run_sysutil_with(holidays_run, "<Down> <Esc>");
  EXPECT_EQ(text_at(run.screens.at(1), 3, 47, 8), "        ");
}

TEST_F(HolidayFormTest, DayNumbersBelowZeroKeepTheirBytesThroughTheFile) {
  Block b = installed_block();
  // A holiday takes two bytes of the block, so holiday k lies at holidays_offset + 2 * k.
  put_s16(b.data(), holidays_offset + 2 * labor_day, -6);
  put_s16(b.data(), holidays_offset + 2 * other_holiday_1, -512);
  put_s16(b.data(), holidays_offset + 2 * other_holiday_2, -29250);
  save_parameters(b);
  // ESC at once visits New Year's Day alone, so the three numbers are not turned into text and
  // back.
  Session run = run_sysutil_with(holidays_run, "<Esc>");
  ASSERT_EQ(run.screens.size(), 1u);
  // Rows 8, 11 and 12 are 3 + k for holidays 5, 8 and 9.
  for (int row : {8, 11, 12}) EXPECT_EQ(text_at(run.screens[0], row, 47, 8), "        ") << row;
  // The fields not visited come back with the bytes they had.
  Block saved = saved_parameters();
  for (int k : {labor_day, other_holiday_1, other_holiday_2}) {
    EXPECT_EQ(saved[holidays_offset + 2 * k], b[holidays_offset + 2 * k]) << k;
    EXPECT_EQ(saved[holidays_offset + 2 * k + 1], b[holidays_offset + 2 * k + 1]) << k;
  }
  EXPECT_EQ(holiday_of(saved, labor_day), -6);
  EXPECT_EQ(holiday_of(saved, other_holiday_1), -512);
  EXPECT_EQ(holiday_of(saved, other_holiday_2), -29250);
}

TEST_F(HolidayFormTest, DatesUpTo2069AreShownAndTaken) {
  Block b = installed_block();
  // 2 September 2069 is day 32753, close to the 32767 that an int16_t can hold.
  put_s16(b.data(), holidays_offset + 2 * labor_day, date_to_day(2069, 9, 2));
  save_parameters(b);
  Session run = run_sysutil_with(holidays_run, "<PgDn> <PgUp> <Down> <C-D> 0 2 2 9 0 0 <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(text_at(run.screens.at(0), 8, 47, 8), "09/02/69");
  // The year 00 is read as 2000, which was a leap year, so 29 February is a valid date.
  EXPECT_EQ(saved_holiday(washingtons_birthday), date_to_day(2000, 2, 29));
}

}  // namespace
