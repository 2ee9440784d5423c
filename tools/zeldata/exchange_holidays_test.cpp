#include "tools/zeldata/exchange_holidays.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/zeldata/iso_date.h"

namespace {

std::vector<std::string> holiday_texts(int year) {
  std::vector<std::string> texts;
  for (int16_t day : exchange_holidays(year)) texts.push_back(day_to_iso(day));
  return texts;
}

TEST(ExchangeHolidays, GivesTheTenClosingsOf2024) {
  EXPECT_EQ(holiday_texts(2024),
            (std::vector<std::string>{"2024-01-01", "2024-01-15", "2024-02-19", "2024-03-29",
                                      "2024-05-27", "2024-06-19", "2024-07-04", "2024-09-02",
                                      "2024-11-28", "2024-12-25"}));
}

TEST(ExchangeHolidays, MovesWeekendHolidaysAndSkipsASaturdayNewYear) {
  // 2022: New Year's Day a Saturday (no closing), Juneteenth and Christmas Sundays.
  EXPECT_EQ(holiday_texts(2022),
            (std::vector<std::string>{"2022-01-17", "2022-02-21", "2022-04-15", "2022-05-30",
                                      "2022-06-20", "2022-07-04", "2022-09-05", "2022-11-24",
                                      "2022-12-26"}));
  // 2021: Independence Day a Sunday, Christmas a Saturday; no Juneteenth yet.
  EXPECT_EQ(holiday_texts(2021),
            (std::vector<std::string>{"2021-01-01", "2021-01-18", "2021-02-15", "2021-04-02",
                                      "2021-05-31", "2021-07-05", "2021-09-06", "2021-11-25",
                                      "2021-12-24"}));
}

TEST(ExchangeHolidays, Give1990AsTheSuitesDefaultHolidays) {
  // No King Day before 1998: the eight named holidays of first-time set-up.
  EXPECT_EQ(exchange_holidays(1990),
            (std::vector<int16_t>{3654, 3703, 3756, 3801, 3838, 3899, 3979, 4012}));
}

}  // namespace
