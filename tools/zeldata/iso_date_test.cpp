/*
 * Checks the date conversions in both directions against known day numbers, over the whole range
 * and on refused input.
 */
#include "tools/zeldata/iso_date.h"

#include <gtest/gtest.h>

namespace {

TEST(IsoDate, RoundTripsDaysAcrossTheRange) {
  struct Case {
    const char* text;
    int16_t day;
  };
  const Case cases[] = {
      {"1900-01-01", -29218}, {"1965-03-05", -5414}, {"1979-12-31", 0},  {"1980-01-01", 1},
      {"1990-12-25", 4012},   {"2000-02-29", 7365},  {"2001-03-05", 7735}, {"2069-09-16", 32767},
  };
  for (const Case& c : cases) {
    int16_t day = 0;
    ASSERT_TRUE(iso_to_day(c.text, day)) << c.text;
    EXPECT_EQ(day, c.day) << c.text;
    EXPECT_EQ(day_to_iso(c.day), c.text);
  }
}

TEST(IsoDate, EveryDayOfTheRangeReadsBackAsWritten) {
  // The counter is an int because an int16_t could not pass 32767 to end the loop.
  for (int day = first_iso_day; day <= 32767; ++day) {
    int16_t back = 0;
    ASSERT_TRUE(iso_to_day(day_to_iso(static_cast<int16_t>(day)), back)) << day;
    ASSERT_EQ(back, day);
  }
}

TEST(IsoDate, RefusesOtherShapesInvalidDatesAndDaysOutsideTheRange) {
  // 2069-09-17 and 1899-12-31 lie one day outside the range.
  for (const char* text : {"2024-02-30", "2023-02-29", "2024-13-01", "2069-09-17", "1899-12-31",
                           "2024-1-05", "20240105", "2024/01/05", "", "2024-01-05 "}) {
    // The 99 shows that a refused text leaves the output untouched.
    int16_t day = 99;
    EXPECT_FALSE(iso_to_day(text, day)) << text;
    EXPECT_EQ(day, 99);
  }
  EXPECT_EQ(day_to_iso(-29219), "");
}

}  // namespace
