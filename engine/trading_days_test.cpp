/*
 * Pins the calendar arithmetic on both sides of day 0, where truncating division changes
 * direction, and the way holidays override weekdays. The holiday tests write into the program-wide
 * system_parameters, which their fixture clears again.
 */
#include "engine/trading_days.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "lib/sysparms.h"

namespace {

TEST(WeekdayIndex, CountsWeekdaysFromDayZero) {
  struct Case {
    int day;
    int index;
  };
  // The last two are the 16-bit limits: 32767 is 7 x 4681, so its index is 5 x 4681 = 23405.
  const Case cases[] = {
      {0, 0},  {4, 4},  {5, 5},  {6, 5},   {7, 5},   {8, 6},     {-1, 0},
      {-2, 0}, {-3, -1}, {-4, -2}, {-6, -4}, {-7, -5}, {-8, -5}, {-10, -6},
      {7000, 5000}, {32767, 23405}, {-32768, -23405},
  };
  for (const Case& c : cases) EXPECT_EQ(weekday_index(c.day), c.index) << "day " << c.day;
}

TEST(WeekdayIndex, GivesSaturdayAndSundayTheIndexOfTheFollowingMonday) {
  for (int day = -400; day < 400; ++day) {
    // Adding 7 before the second remainder keeps the weekday of a negative day within 0 to 6.
    int weekday = ((day + 1) % 7 + 7) % 7;
    int expected_step = weekday == 6 || weekday == 0 ? 0 : 1;  // to Sunday or Monday: none
    EXPECT_EQ(weekday_index(day + 1) - weekday_index(day), expected_step) << "day " << day;
  }
}

class DayCode : public ::testing::Test {
 protected:
  void TearDown() override {
    // The holidays outlive a test, so one left here would change day_code in the next.
    std::fill(std::begin(system_parameters.holidays), std::end(system_parameters.holidays), 0);
  }
};

TEST_F(DayCode, GivesTheWeekdayForNegativeDaysToo) {
  EXPECT_EQ(day_code(0), 0);
  EXPECT_EQ(day_code(4), 4);
  EXPECT_EQ(day_code(5), 5);
  EXPECT_EQ(day_code(6), 6);
  EXPECT_EQ(day_code(-1), 6);
  EXPECT_EQ(day_code(-3), 4);
  EXPECT_EQ(day_code(-7), 0);
}

TEST_F(DayCode, WeekdayOfDayIsTheCodeWithoutTheHolidays) {
  system_parameters.holidays[0] = 4012;
  EXPECT_EQ(weekday_of_day(4012), 1);  // a Tuesday
  EXPECT_EQ(weekday_of_day(-1), 6);
  EXPECT_EQ(weekday_of_day(-3), 4);  // a Friday
  // The listed holiday 4012 lies outside this range, so both functions must agree on each day.
  for (int day = -400; day < 400; ++day) EXPECT_EQ(weekday_of_day(day), day_code(day)) << day;
}

TEST_F(DayCode, ListedHolidaysGiveSevenAndEmptyEntriesAreIgnored) {
  // Entries 0 and 9 are the two ends of the table, so a search that stops early fails here.
  system_parameters.holidays[0] = 4012;   // Tuesday, 25 December 1990
  system_parameters.holidays[9] = 3654;   // Monday, 1 January 1990
  system_parameters.holidays[5] = -7;     // an empty date: never a holiday
  EXPECT_EQ(day_code(4012), 7);
  EXPECT_EQ(day_code(3654), 7);
  EXPECT_EQ(day_code(4013), 2);
  EXPECT_EQ(day_code(-7), 0);
  EXPECT_EQ(day_code(0), 0);  // the zero entries do not make day 0 a holiday
}

}  // namespace
