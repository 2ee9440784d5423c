#include "tools/zeldata/iso_date.h"

#include <cstdio>
#include <cstring>

#include "lib/dates.h"

namespace {

struct Date {
  int year, month, day;
};

bool digits_at(std::string_view text, size_t from, size_t count, int& value) {
  value = 0;
  for (size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

// The short date text of a date in the order of date_order, with the year
// in four digits so that it reads back as written.
int16_t day_of(const Date& date) {
  char text[16];
  char* out = text;
  for (int k = 0; k < 3; ++k) {
    char letter = date_order[k];
    int value = letter == 'Y' ? date.year : letter == 'M' ? date.month : date.day;
    out += std::snprintf(out, 6, k < 2 ? "%02d%c" : "%02d", value, date_order[3]);
  }
  return text_to_day(text);
}

bool in_range(const Date& date) {
  if (date.year < 1900 || date.year > 2069) return false;
  return date.year < 2069 || date.month < 9 || (date.month == 9 && date.day <= 16);
}

}  // namespace

bool date_to_day(int year, int month, int day_of_month, int16_t& day) {
  Date date{year, month, day_of_month};
  if (!in_range(date) || check_date(static_cast<int16_t>(year), static_cast<int16_t>(month),
                                    static_cast<int16_t>(day_of_month)) != 0) {
    return false;
  }
  day = day_of(date);
  return true;
}

bool iso_to_day(std::string_view text, int16_t& day) {
  Date date{};
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  if (!digits_at(text, 0, 4, date.year) || !digits_at(text, 5, 2, date.month) ||
      !digits_at(text, 8, 2, date.day)) {
    return false;
  }
  return date_to_day(date.year, date.month, date.day, day);
}

std::string day_to_iso(int16_t day) {
  if (day < first_iso_day) return "";
  // The short text gives month, day and the year within its century.
  const char* text = day_to_text(day);
  int parts[3] = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    while (*text >= '0' && *text <= '9') parts[k] = parts[k] * 10 + (*text++ - '0');
    if (*text) ++text;
  }
  Date date{};
  for (int k = 0; k < 3; ++k) {
    if (date_order[k] == 'Y') date.year = parts[k];
    if (date_order[k] == 'M') date.month = parts[k];
    if (date_order[k] == 'D') date.day = parts[k];
  }
  for (int century : {1900, 2000}) {
    Date candidate{century + date.year % 100, date.month, date.day};
    if (in_range(candidate) && day_of(candidate) == day) {
      char iso[16];
      std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", candidate.year, candidate.month,
                    candidate.day);
      return iso;
    }
  }
  return "";
}
