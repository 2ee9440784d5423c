#include "tools/zeldata/exchange_holidays.h"

#include "engine/trading_days.h"
#include "tools/zeldata/iso_date.h"

namespace {

// The n-th (1 ...) given weekday of a month, or with n = -1 the last one.
bool nth_weekday(int year, int month, int weekday, int n, int16_t& day) {
  int16_t first = 0;
  if (!checked_date_to_day(year, month, 1, first)) return false;
  int16_t result = static_cast<int16_t>(first + (weekday - weekday_of_day(first) + 7) % 7 + 7 * (n - 1));
  if (n == -1) {
    int16_t next_month = 0;
    if (!checked_date_to_day(month == 12 ? year + 1 : year, month % 12 + 1, 1, next_month)) return false;
    int16_t last = static_cast<int16_t>(next_month - 1);
    result = static_cast<int16_t>(last - (weekday_of_day(last) - weekday + 7) % 7);
  }
  day = result;
  return true;
}

// Easter Sunday of the Gregorian calendar (the anonymous algorithm).
bool easter(int year, int16_t& day) {
  int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
  int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
  int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
  int m = (a + 11 * h + 22 * l) / 451;
  int month = (h + l - 7 * m + 114) / 31;
  int day_of_month = (h + l - 7 * m + 114) % 31 + 1;
  return checked_date_to_day(year, month, day_of_month, day);
}

// A fixed date, moved off the weekend.
void add_observed(std::vector<int16_t>& days, int year, int month, int day_of_month,
                  bool saturday_to_friday) {
  int16_t day = 0;
  if (!checked_date_to_day(year, month, day_of_month, day)) return;
  int weekday = weekday_of_day(day);
  if (weekday == 6) day = static_cast<int16_t>(day + 1);
  if (weekday == 5) {
    if (!saturday_to_friday) return;
    day = static_cast<int16_t>(day - 1);
  }
  days.push_back(day);
}

void add_nth(std::vector<int16_t>& days, int year, int month, int weekday, int n) {
  int16_t day = 0;
  if (nth_weekday(year, month, weekday, n, day)) days.push_back(day);
}

}  // namespace

std::vector<int16_t> exchange_holidays(int year) {
  constexpr int monday = 0, thursday = 3;
  std::vector<int16_t> days;
  add_observed(days, year, 1, 1, false);
  if (year >= 1998) add_nth(days, year, 1, monday, 3);
  add_nth(days, year, 2, monday, 3);
  int16_t easter_sunday = 0;
  if (easter(year, easter_sunday)) days.push_back(static_cast<int16_t>(easter_sunday - 2));
  add_nth(days, year, 5, monday, -1);
  if (year >= 2022) add_observed(days, year, 6, 19, true);
  add_observed(days, year, 7, 4, true);
  add_nth(days, year, 9, monday, 1);
  add_nth(days, year, 11, thursday, 4);
  add_observed(days, year, 12, 25, true);
  return days;
}
