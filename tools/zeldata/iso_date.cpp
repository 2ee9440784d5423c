/*
 * Converts between YYYY-MM-DD text, separate year, month and day values, and 16-bit day numbers.
 * Text and the clock's date both go through checked_date_to_day, so one range check covers each
 * conversion to a day number.
 */
#include "tools/zeldata/iso_date.h"

#include <cstdio>

#include "lib/dates.h"
#include "platform/clock.h"

namespace {

// The caller must check the length first, as text[i] is read without a bounds check; iso_to_day
// does so by requiring 10 characters.
bool digits_at(std::string_view text, size_t from, size_t count, int& value) {
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

bool in_range(int year, int month, int day_of_month) {
  if (year < 1900 || year > 2069) return false;
  // Day 32767 is the largest an int16_t holds: 2069-09-16 passes, while 2069-09-17 would overflow.
  // Whether the month and day exist is left to check_date.
  return year < 2069 || month < 9 || (month == 9 && day_of_month <= 16);
}

}  // namespace

bool checked_date_to_day(int year, int month, int day_of_month, int16_t& day) {
  if (!in_range(year, month, day_of_month) ||
      check_date(static_cast<int16_t>(year), static_cast<int16_t>(month),
                 static_cast<int16_t>(day_of_month)) != 0) {
    return false;
  }
  day = date_to_day(static_cast<int16_t>(year), static_cast<int16_t>(month),
                    static_cast<int16_t>(day_of_month));
  return true;
}

bool iso_to_day(std::string_view text, int16_t& day) {
  int year = 0, month = 0, day_of_month = 0;
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!digits_at(text, 0, 4, year) || !digits_at(text, 5, 2, month) ||
      !digits_at(text, 8, 2, day_of_month)) {
    return false;
  }
  return checked_date_to_day(year, month, day_of_month, day);
}

std::string day_to_iso(int16_t day) {
  if (day < first_iso_day) return "";
  int16_t year = 0, month = 0, day_of_month = 0;
  day_to_date(day, year, month, day_of_month);
  char iso[24];
  std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", year, month, day_of_month);
  return iso;
}

int16_t today_day() {
  DateTime now = clock_now();
  int16_t day = INT16_MAX;
  return checked_date_to_day(now.year, now.month, now.day, day) ? day : INT16_MAX;
}
