/*
 * Checks the date functions in two ways: whole ranges of days against the calendar of std::chrono,
 * and tables of chosen cases for limits, short years and malformed texts. The tests share the
 * global date_order; those that change it set it back to "MDY/", which the others rely on. The
 * test of today's date runs on the test PC's clock, which it resets and sets first.
 */
#include "lib/dates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/pc_test_support.h"

namespace {

using namespace std::chrono;

// Written as a calendar date, so the expected values do not depend on the Julian day constant of
// the library.
constexpr sys_days day_zero = sys_days{1979y / December / 31};

year_month_day date_of_day(int day) { return year_month_day{day_zero + days{day}}; }

// The short text of a date written independently of the library: MM/DD/YY
// with the last two digits of the year.
std::string mdy_text(const year_month_day& d) {
  // The remainder by 100 agrees with day_to_text for 1970 to 2069, and the callers keep to days
  // within those years.
  char text[16];
  std::snprintf(text, sizeof text, "%02u/%02u/%02d", unsigned(d.month()), unsigned(d.day()),
                int(d.year()) % 100);
  return text;
}

// Every day number against the calendar of the standard library, both ways.
TEST(DayToDate, EveryDayMatchesTheCalendarAndComesBack) {
  // The counter is an int because a 16-bit one could not pass 32767 to end the loop.
  for (int day = -32768; day <= 32767; ++day) {
    const year_month_day expected = date_of_day(day);
    int16_t year = 0, month = 0, day_of_month = 0;
    day_to_date(static_cast<int16_t>(day), year, month, day_of_month);
    ASSERT_EQ(year, int(expected.year())) << day;
    ASSERT_EQ(month, int(unsigned(expected.month()))) << day;
    ASSERT_EQ(day_of_month, int(unsigned(expected.day()))) << day;
    // The way back must give the same number over the full 16-bit range, negative days included.
    ASSERT_EQ(date_to_day(year, month, day_of_month), day) << day;
  }
}

TEST(DateToDay, TakesUncheckedPartsAsTheShortTextDoes) {
  EXPECT_EQ(date_to_day(1990, 12, 25), 4012);
  EXPECT_EQ(date_to_day(2069, 9, 16), 32767);
  // Month 0 is taken as December 1899 and day 0 as the day before its first, which makes 30
  // November 1899.
  EXPECT_EQ(date_to_day(1900, 0, 0), -29250);  // the empty short text
  // Month 13 runs on into the next year: 3654 is 1 January 1990, and 365 days later is 1 January
  // 1991.
  EXPECT_EQ(date_to_day(1990, 13, 1), 3654 + 365);
  EXPECT_EQ(date_to_day(2069, 9, 17), -32768);  // past the range: wraps
}

// The year's digit count matters in these cases: "01/01/00" and "01/01/100" both mean 2000, but
// "01/01/001" means 1901. "12/25/" has no year and falls in 1900, at -28860.
TEST(TextToDay, KnownDates) {
  struct Case {
    const char* text;
    int16_t day;
  } cases[] = {
      {"01/01/80", 1},     {"12/31/79", 0},       {"12/25/90", 4012},   {"1/1/1990", 3654},
      {"01/01/100", 7306}, {"01/01/00", 7306},    {"12/22/26", 17158},  {"09/16/69", 32767},
      {"", -29250},        {"01/01/70", -3651},   {"1/1/0", 7306},      {"01/01/001", -28853},
      {"12/25/", -28860},  {"13/01/90", 3654 + 365}, {"12/25/1990", 4012},
  };
  for (const Case& c : cases) EXPECT_EQ(text_to_day(c.text), c.day) << c.text;
}

// One day is written and read in two other orders, each with its own separator. The expectations
// do not abort the test on failure, so the last line still restores the order.
TEST(TextToDay, FollowsDateOrder) {
  std::strcpy(date_order, "DMY-");
  EXPECT_EQ(text_to_day("25-12-90"), 4012);
  EXPECT_STREQ(day_to_text(4012), "25-12-90");
  std::strcpy(date_order, "YMD.");
  EXPECT_EQ(text_to_day("90.12.25"), 4012);
  EXPECT_STREQ(day_to_text(4012), "90.12.25");
  std::strcpy(date_order, "MDY/");
}

// No result is compared; the calls have to come back from numbers far beyond 16 bits and from
// parts without digits.
TEST(TextToDay, LongDigitRunsDoNotOverflow) {
  text_to_day("99999999999999999999/99999999999999999/9999999999999999999");
  text_to_day("-/-/-");
}

// The pair -3651 and -3652 straddles the start of 1970, where the year changes from its last two
// digits to year - 1900. Day -29250 lies in 1899 and therefore shows -1 as its year.
TEST(DayToText, KnownDays) {
  struct Case {
    int16_t day;
    const char* text;
  } cases[] = {
      {4012, "12/25/90"},  {3654, "01/01/90"}, {7306, "01/01/00"},  {17158, "12/22/26"},
      {32767, "09/16/69"}, {1, "01/01/80"},    {0, "12/31/79"},     {-3651, "01/01/70"},
      {-3652, "12/31/69"}, {-29250, "11/30/-1"}, {-28853, "01/01/01"},
  };
  for (const Case& c : cases) EXPECT_STREQ(day_to_text(c.day), c.text) << c.day;
}

// Tested in one direction, since "01/01/05" and "01/01/50" read back as 2005 and 2050 or 1950 by
// the two-digit rule, not by the day they came from.
TEST(DayToText, YearsOutsideTheTwoDigitSpanCountFrom1900) {
  // 1 January 1905 and 1 January 1950.
  int16_t day_1905 = static_cast<int16_t>((sys_days{1905y / January / 1} - day_zero).count());
  int16_t day_1950 = static_cast<int16_t>((sys_days{1950y / January / 1} - day_zero).count());
  EXPECT_STREQ(day_to_text(day_1905), "01/01/05");
  EXPECT_STREQ(day_to_text(day_1950), "01/01/50");
}

TEST(DayToText, EveryPositiveDayRoundTripsAgainstTheCalendar) {
  for (int day = 1; day <= 32767; ++day) {
    std::string expected = mdy_text(date_of_day(day));
    // Points into the one buffer of day_to_text. text_to_day does not write there, so the text
    // holds until the next round.
    const char* text = day_to_text(static_cast<int16_t>(day));
    ASSERT_EQ(expected, text) << day;
    ASSERT_EQ(text_to_day(text), day) << text;
  }
}

// -3651 is 1 January 1970, the earliest day whose two-digit year reads back as itself.
TEST(DayToText, DaysFrom1970RoundTrip) {
  for (int day = -3651; day <= 0; ++day) {
    const char* text = day_to_text(static_cast<int16_t>(day));
    ASSERT_EQ(mdy_text(date_of_day(day)), text) << day;
    ASSERT_EQ(text_to_day(text), day) << text;
  }
}

// The February cases cover the century rule and short years: 88 means 1988, a leap year, and 0
// means 1900, which is none.
TEST(CheckDate, ValidAndInvalid) {
  struct Case {
    int16_t year, month, day, result;
  } cases[] = {
      {1988, 2, 29, 0}, {1989, 2, 29, -1}, {2000, 2, 29, 0},  {1900, 2, 29, -1}, {88, 2, 29, 0},
      {0, 2, 29, -1},   {1990, 4, 31, -1}, {1990, 12, 31, 0}, {1990, 13, 1, -1}, {1990, 0, 1, -1},
      {1990, 1, 0, -1}, {-1, 1, 1, -1},    {10000, 1, 1, -1}, {9999, 12, 31, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check_date(c.year, c.month, c.day), c.result) << c.year << "-" << c.month << "-" << c.day;
}

TEST(WeekdayOf, MatchesTheCalendarFrom1000To9999) {
  for (sys_days d = sys_days{1000y / January / 1}; d <= sys_days{9999y / December / 31}; d += days{1}) {
    year_month_day ymd{d};
    // The ISO numbering runs from 1 for Monday to 7 for Sunday, the same as weekday_of.
    int expected = int(weekday{d}.iso_encoding());
    ASSERT_EQ(weekday_of(int16_t(int(ymd.year())), int16_t(unsigned(ymd.month())),
                         int16_t(unsigned(ymd.day()))),
              expected)
        << int(ymd.year()) << "-" << unsigned(ymd.month()) << "-" << unsigned(ymd.day());
  }
}

TEST(WeekdayOf, ShortYearsAndInvalidDates) {
  EXPECT_EQ(weekday_of(90, 5, 28), 1);    // Monday 28 May 1990
  EXPECT_EQ(weekday_of(100, 1, 1), 6);    // Saturday 1 January 2000
  EXPECT_EQ(weekday_of(1989, 2, 29), 0);
  EXPECT_EQ(weekday_of(2000, 2, 29), 2);  // Tuesday
  EXPECT_EQ(weekday_of(1900, 2, 29), 0);
  EXPECT_EQ(weekday_of(1990, 13, 1), 0);
  EXPECT_EQ(weekday_of(1990, 6, 31), 0);
  EXPECT_EQ(weekday_of(1990, 6, 0), 0);
  EXPECT_EQ(weekday_of(999, 1, 1), 0);
  EXPECT_EQ(weekday_of(10000, 1, 1), 0);
  // A negative year also counts from 1900, so -1000 becomes 900 and falls below the lower limit of
  // 1000.
  EXPECT_EQ(weekday_of(-1000, 1, 1), 0);
}

// Rows with result -1 still expect their numbers in the outs: the shape was right and the date was
// not. "1/1/099" has three digits but a value below 100, so it gives 1999, while "1/1/100" stays
// year 100.
TEST(ParseMdyDate, Shapes) {
  struct Case {
    const char* text;
    int16_t result, year, month, day;
  } cases[] = {
      {"2/29/88", 0, 1988, 2, 29},     {"2/29/89", -1, 1989, 2, 29},    {"12-25-90", 0, 1990, 12, 25},
      {"12/25/26", 0, 2026, 12, 25},   {"1/1/00", 0, 2000, 1, 1},       {"1/1/69", 0, 2069, 1, 1},
      {"1/1/70", 0, 1970, 1, 1},       {"1/1/5", 0, 2005, 1, 1},        {"1/1/1990", 0, 1990, 1, 1},
      {"1/1/099", 0, 1999, 1, 1},      {"1/1/100", 0, 100, 1, 1},       {"12/31/9999", 0, 9999, 12, 31},
      {"13/1/90", -1, 1990, 13, 1},
  };
  for (const Case& c : cases) {
    // No case expects -7, so a value left unset would show.
    int16_t year = -7, month = -7, day = -7;
    EXPECT_EQ(parse_mdy_date(c.text, year, month, day), c.result) << c.text;
    EXPECT_EQ(year, c.year) << c.text;
    EXPECT_EQ(month, c.month) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
  }
}

// Among the refusals, "12/25/19900" has 11 characters and fails on length, "1/1/10000" fits but
// exceeds 9999, and "1990" has no separator.
TEST(ParseMdyDate, MalformedTextLeavesTheOutsAlone) {
  const char* texts[] = {"2-29/88",  "12/25/",   "12/25/90/", "/25/90",      "12//90",   "123/1/90",
                         "1/123/90", "1/1/10000", "1/1/90x",  "12/25/19900", "",         "1990",
                         "1.1.90",   "1/1/ 90",  "01/01/2000a"};
  for (const char* text : texts) {
    int16_t year = -7, month = -7, day = -7;
    EXPECT_EQ(parse_mdy_date(text, year, month, day), -1) << text;
    EXPECT_EQ(year, -7) << text;
    EXPECT_EQ(month, -7) << text;
    EXPECT_EQ(day, -7) << text;
  }
}

TEST(ParseMdyDate, IgnoresDateOrder) {
  // Under this order the text would mean day 12 of month 25, so the expected 12 and 25 show that
  // the setting plays no part.
  std::strcpy(date_order, "DMY/");
  int16_t year = 0, month = 0, day = 0;
  EXPECT_EQ(parse_mdy_date("12/25/90", year, month, day), 0);
  EXPECT_EQ(month, 12);
  EXPECT_EQ(day, 25);
  std::strcpy(date_order, "MDY/");
}

TEST(FormatDate, StylesFor5March1990) {
  const char* expected[] = {"900305",      "19900305",     "03/05/90",   "03-05-90",
                            "March 5, 90", "March 5, 1990", "Mar 5, 1990", "Mar 5, 90",
                            "5 Mar 90",    "5 Mar 1990",   "5 March 90", "5 March 1990"};
  // One table serves all 36 styles: 12 and 24 higher give the same layout after the long and the
  // short weekday name.
  for (int style = 1; style <= 12; ++style) {
    char buffer[40];
    ASSERT_EQ(format_date(buffer, 1990, 3, 5, int16_t(style)), 0);
    EXPECT_STREQ(buffer, expected[style - 1]) << style;
    ASSERT_EQ(format_date(buffer, 1990, 3, 5, int16_t(style + 12)), 0);
    EXPECT_EQ(std::string(buffer), std::string("Monday ") + expected[style - 1]) << style + 12;
    ASSERT_EQ(format_date(buffer, 1990, 3, 5, int16_t(style + 24)), 0);
    EXPECT_EQ(std::string(buffer), std::string("Mon ") + expected[style - 1]) << style + 24;
  }
}

// Mixes short years with prefixed styles: year 100 is 2000, and style 14 is layout 2 after the
// long name, hence "Saturday 20000101".
TEST(FormatDate, WeekdaysAndYears) {
  struct Case {
    int16_t year, month, day, style;
    const char* text;
  } cases[] = {
      {1990, 5, 28, 8, "May 28, 90"},           {1990, 5, 28, 20, "Monday May 28, 90"},
      {1990, 5, 28, 30, "Mon May 28, 1990"},    {90, 5, 28, 2, "19900528"},
      {2026, 12, 22, 19, "Tuesday Dec 22, 2026"}, {2026, 12, 22, 25, "Tue 261222"},
      {2000, 1, 1, 3, "01/01/00"},              {100, 1, 1, 14, "Saturday 20000101"},
      {2005, 9, 4, 36, "Sun 4 September 2005"},
  };
  for (const Case& c : cases) {
    char buffer[40];
    ASSERT_EQ(format_date(buffer, c.year, c.month, c.day, c.style), 0) << c.text;
    EXPECT_STREQ(buffer, c.text);
  }
}

// The last row has both a bad date and a bad style and expects -2, which fixes the order of the
// two checks.
TEST(FormatDate, RefusalsLeaveTheBufferAlone) {
  struct Case {
    int16_t year, month, day, style, result;
  } cases[] = {
      {1990, 5, 28, 37, -1}, {1990, 5, 28, 0, -1},  {1990, 5, 28, 50, -1}, {1990, 5, 28, 129, -1},
      {1990, 2, 30, 3, -2},  {1990, 13, 1, 3, -2},  {1990, 2, 30, 37, -2},
  };
  for (const Case& c : cases) {
    char buffer[40] = "untouched";
    EXPECT_EQ(format_date(buffer, c.year, c.month, c.day, c.style), c.result) << c.style;
    EXPECT_STREQ(buffer, "untouched");
  }
}

TEST(FormatToday, TakesTheDosDate) {
  test_pc_reset();
  test_pc_set_clock(2026, 12, 22, 14, 5, 9);
  char buffer[40] = "";
  EXPECT_EQ(format_today(buffer, 3), 0);
  EXPECT_STREQ(buffer, "12/22/26");
  EXPECT_EQ(format_today(buffer, 25), 0);
  EXPECT_STREQ(buffer, "Tue 261222");
  // The refusal of an unknown style comes through from format_date unchanged.
  EXPECT_EQ(format_today(buffer, 37), -1);
}

}  // namespace
