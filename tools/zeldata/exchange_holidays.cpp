/*
 * Works out a year's exchange closings by rule: fixed dates moved off the weekend, n-th weekdays
 * of a month, and Good Friday counted back from Easter. One list of ten optional days, in form
 * order, feeds both the sorted closings and the words of the parameters file. Weekdays count from
 * Monday as 0, so 5 is Saturday and 6 is Sunday.
 */
#include "tools/zeldata/exchange_holidays.h"

#include <algorithm>
#include <cassert>
#include <optional>

#include "engine/trading_days.h"
#include "lib/dates.h"
#include "tools/zeldata/iso_date.h"

namespace {

// The n-th (1 ...) given weekday of a month, or with n = -1 the last one.
bool nth_weekday(int year, int month, int weekday, int n, int16_t& day) {
  int16_t first = 0;
  if (!checked_date_to_day(year, month, 1, first)) return false;
  // Steps from the 1st to the first such weekday, then on by whole weeks. For the third Monday of
  // February 2024 the 1st is a Thursday (3): (0 - 3 + 7) % 7 = 4, plus 14, gives the 19th.
  int16_t result = static_cast<int16_t>(first + (weekday - weekday_of_day(first) + 7) % 7 + 7 * (n - 1));
  if (n == -1) {
    int16_t next_month = 0;
    if (!checked_date_to_day(month == 12 ? year + 1 : year, month % 12 + 1, 1, next_month)) return false;
    int16_t last = static_cast<int16_t>(next_month - 1);
    // Steps back from the month's last day: 31 May 2024 is a Friday (4), so the last Monday is the
    // 27th.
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
  // For 2024, h is 4, l is 5 and m is 0, so 123 / 31 = 3 and 123 % 31 + 1 = 31: 31 March.
  int month = (h + l - 7 * m + 114) / 31;
  int day_of_month = (h + l - 7 * m + 114) % 31 + 1;
  return checked_date_to_day(year, month, day_of_month, day);
}

// A fixed date, moved off the weekend; nothing when it is not made up.
std::optional<int16_t> observed(int year, int month, int day_of_month, bool saturday_to_friday) {
  int16_t day = 0;
  if (!checked_date_to_day(year, month, day_of_month, day)) return std::nullopt;
  int weekday = weekday_of_day(day);
  // The weekday is not recomputed after the move, so a date is shifted once at most.
  if (weekday == 6) day = static_cast<int16_t>(day + 1);
  if (weekday == 5) {
    if (!saturday_to_friday) return std::nullopt;
    day = static_cast<int16_t>(day - 1);
  }
  return day;
}

std::optional<int16_t> nth(int year, int month, int weekday, int n) {
  int16_t day = 0;
  if (!nth_weekday(year, month, weekday, n, day)) return std::nullopt;
  return day;
}

std::optional<int16_t> good_friday_of(int year) {
  int16_t easter_sunday = 0;
  if (!easter(year, easter_sunday)) return std::nullopt;
  return static_cast<int16_t>(easter_sunday - 2);
}

constexpr int monday = 0, thursday = 3;

// The holidays of a year: the eight of the form in its order, then King Day
// and Juneteenth.
std::array<std::optional<int16_t>, holiday_count> holidays_of(int year) {
  // The order must match holiday_word_names and the word indices in lib/sysparms.h.
  return {observed(year, 1, 1, false),
          nth(year, 2, monday, 3),
          good_friday_of(year),
          nth(year, 5, monday, -1),
          observed(year, 7, 4, true),
          nth(year, 9, monday, 1),
          nth(year, 11, thursday, 4),
          observed(year, 12, 25, true),
          year >= 1998 ? nth(year, 1, monday, 3) : std::nullopt,
          year >= 2022 ? observed(year, 6, 19, true) : std::nullopt};
}

}  // namespace

const std::array<const char*, holiday_count> holiday_word_names = {
    "New Year's Day", "Washington's Birthday", "Good Friday",   "Memorial Day",
    "Independence Day", "Labor Day",           "Thanksgiving Day", "Christmas Day",
    "Other: Martin Luther King Day", "Other: Juneteenth"};

std::vector<int16_t> exchange_holidays(int year) {
  std::vector<int16_t> days;
  for (const std::optional<int16_t>& day : holidays_of(year)) {
    if (day) days.push_back(*day);
  }
  // King Day and Juneteenth stand last in form order, so the days need sorting.
  std::sort(days.begin(), days.end());
  return days;
}

std::array<int16_t, holiday_count> holiday_words(int year) {
  assert(year >= first_holiday_year && year <= last_holiday_year);
  const int16_t cleared = text_to_day("");
  std::array<std::optional<int16_t>, holiday_count> days = holidays_of(year);
  std::array<int16_t, holiday_count> words{};
  for (size_t i = 0; i < words.size(); ++i) {
    words[i] = days[i] ? *days[i] : i < other_holiday_1 ? cleared : 0;
  }
  return words;
}

int holidays_year_in_force(int16_t today) {
  int16_t year = 0, month = 0, day = 0;
  day_to_date(today, year, month, day);
  // Returns before holiday_words, whose assertion would fail for such a year.
  if (year < first_holiday_year || year > last_holiday_year) return year;
  // Strictly before today, so the observed Christmas Day still belongs to its own year. Late in
  // 2068 this gives 2069, which the caller has to refuse.
  return holiday_words(year)[christmas_day] < today ? year + 1 : year;
}
