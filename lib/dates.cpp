/*
 * Converts between day numbers, Gregorian dates and date texts. The conversions meet in two
 * inverse integer formulas, julian_day and day_to_date, with day_zero as the shift between Julian
 * days and day numbers. day_to_text and text_to_day follow the shared date_order, while
 * parse_mdy_date and format_date have fixed orders. Validity is decided in valid_gregorian, which
 * check_date and weekday_of consult; date_to_day and text_to_day go without it.
 */
#include "lib/dates.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/bios.h"
#include "platform/register_pairs.h"

// Read afresh at each conversion, so a change takes effect with the next short text.
char date_order[5] = "MDY/";

namespace {

constexpr int32_t day_zero = 2444239;  // Julian day number of day 0

const char* const month_names[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
// The long names carry their own trailing space; format_date adds one itself when it cuts a name
// to three letters.
const char* const weekday_names[] = {"Monday ", "Tuesday ",  "Wednesday ", "Thursday ",
                                     "Friday ", "Saturday ", "Sunday "};

// Julian day number of a Gregorian date (Fliegel and Van Flandern), with
// truncating divisions; any month and day are taken as they come.
int32_t julian_day(int32_t year, int32_t month, int32_t day) {
  // -1 for January and February, 0 from March on, which relies on division truncating toward zero.
  // The two months thus count as months 11 and 12 of the year before, and the leap day falls at a
  // year's end.
  int32_t c = (month - 14) / 12;
  // For 31 December 1979: 2476029 + 305 - 51 + 31 - 32075 = 2444239, which is day_zero.
  return (1461 * (year + 4800 + c)) / 4 + (367 * (month - 2 - 12 * c)) / 12 -
         (3 * ((year + 4900 + c) / 100)) / 4 + day - 32075;
}

int32_t month_length(int32_t year, int32_t month) {
  static constexpr int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // requires: month 1 to 12, as it indexes the table. valid_gregorian tests the month first for
  // this reason.
  return month == 2 && leap_year(year) ? 29 : lengths[month - 1];
}

bool valid_gregorian(int32_t year, int32_t month, int32_t day) {
  return month >= 1 && month <= 12 && day >= 1 && day <= month_length(year, month);
}

// The year argument of weekday_of and format_date: up to 100 it counts from
// 1900.
int32_t full_year(int32_t year) { return year <= 100 ? 1900 + year : year; }

// One number of a short date text: its value (16 bits, as the text gives it)
// and how many digits it had.
struct DatePart {
  int32_t value = 0;
  int digits = 0;
};

// Reads the run of digits at `text` and steps over one character after it.
const char* read_part(const char* text, DatePart& part) {
  // Unsigned 16 bits let a long run of digits wrap instead of overflowing; the result is then
  // taken as signed, so 40000 reads as -25536.
  uint16_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*text))) {
    value = static_cast<uint16_t>(value * 10 + (*text - '0'));
    ++part.digits;
    ++text;
  }
  part.value = static_cast<int16_t>(value);
  // The terminator is not stepped over, so the next part finds the end of the text again.
  return *text == '\0' ? text : text + 1;
}

}  // namespace

bool leap_year(int32_t year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int32_t two_digit_year(int32_t yy) { return yy < 70 ? 2000 + yy : 1900 + yy; }

// The inverse of julian_day (Fliegel and Van Flandern).
void day_to_date(int16_t day, int16_t& year, int16_t& month, int16_t& day_of_month) {
  // Day 0 runs through as n = 68, l = 29159, i = 79, then l = 336 and j = 10, giving day 31, month
  // 12, year 1979.
  int32_t l = day + day_zero + 68569;
  int32_t n = (4 * l) / 146097;
  l = l - (146097 * n + 3) / 4;
  int32_t i = (4000 * (l + 1)) / 1461001;
  l = l - (1461 * i) / 4 + 31;
  int32_t j = (80 * l) / 2447;
  day_of_month = static_cast<int16_t>(l - (2447 * j) / 80);
  // j counts months from March as 1. For 11 and 12 this becomes 1, which turns them into January
  // and February of the next year.
  l = j / 11;
  month = static_cast<int16_t>(j + 2 - 12 * l);
  year = static_cast<int16_t>(100 * (n - 49) + i + l);
}

int16_t date_to_day(int16_t year, int16_t month, int16_t day_of_month) {
  return static_cast<int16_t>(julian_day(year, month, day_of_month) - day_zero);
}

const char* day_to_text(int16_t day) {
  static char text[24];
  int16_t year = 0, month = 0, day_of_month = 0;
  day_to_date(day, year, month, day_of_month);
  bool short_year = year >= 1970 && year <= 2069;
  // Outside 1970 to 2069 the text need not read back as the same day: 1905 shows as 05, which
  // text_to_day takes as 2005.
  int32_t shown_year = short_year ? year % 100 : year - 1900;
  char separator = date_order[3];
  char* out = text;
  for (int k = 0; k < 3; ++k) {
    int16_t append = k < 2 ? 1 : 0;
    switch (date_order[k]) {
      case 'D': two_digit_text(day_of_month, out, append, separator); break;
      case 'M': two_digit_text(month, out, append, separator); break;
      case 'Y': two_digit_text(shown_year, out, append, separator); break;
      default: *out = '\0'; break;
    }
    // Moves to the terminator just written, so the next part overwrites it.
    out += std::strlen(out);
  }
  return text;
}

int16_t text_to_day(const char* text) {
  DatePart parts[3];
  for (DatePart& part : parts) {
    if (*text != '\0') text = read_part(text, part);
  }
  DatePart day, month, year;
  for (int k = 0; k < 3; ++k) {
    if (date_order[k] == 'D') day = parts[k];
    if (date_order[k] == 'M') month = parts[k];
    if (date_order[k] == 'Y') year = parts[k];
  }
  int32_t full = year.value;
  // The number of digits decides, not the value: "01" is 2001 but "001" is 1901. An absent year
  // has no digits and becomes 1900.
  if (year.digits == 1 || year.digits == 2) full = two_digit_year(year.value);
  else if (full < 1900) full += 1900;
  return date_to_day(static_cast<int16_t>(full), static_cast<int16_t>(month.value),
                     static_cast<int16_t>(day.value));
}

int16_t check_date(int16_t year, int16_t month, int16_t day) {
  if (year < 0 || year > 9999) return -1;
  // Year 100 stands for itself here, while full_year makes it 2000.
  int32_t full = year < 100 ? 1900 + year : year;
  return valid_gregorian(full, month, day) ? 0 : -1;
}

int16_t weekday_of(int16_t year, int16_t month, int16_t day) {
  int32_t full = full_year(year);
  if (full < 1000 || full > 9999 || !valid_gregorian(full, month, day)) return 0;
  // Julian days divisible by 7 are Mondays; adding 1 keeps 0 free for refusals.
  return static_cast<int16_t>(julian_day(full, month, day) % 7 + 1);
}

int16_t parse_mdy_date(const char* text, int16_t& year, int16_t& month, int16_t& day) {
  size_t length = std::strlen(text);
  // The limit also keeps the sums below within 32 bits: with a separator present, at most 9 digits
  // remain.
  if (length > 10) return -1;
  char separator = text[std::strspn(text, "0123456789")];
  if (separator != '/' && separator != '-') return -1;
  int32_t numbers[3] = {0, 0, 0};
  size_t digits[3] = {0, 0, 0};
  const char* p = text;
  for (int k = 0; k < 3; ++k) {
    while (std::isdigit(static_cast<unsigned char>(*p))) {
      numbers[k] = numbers[k] * 10 + (*p - '0');
      ++digits[k];
      ++p;
    }
    // The separator found first must also follow the second number, and the text must end after
    // the third, so "2-29/88" is refused.
    char expected = k < 2 ? separator : '\0';
    if (*p != expected) return -1;
    if (k < 2) ++p;
  }
  if (digits[0] < 1 || digits[0] > 2 || digits[1] < 1 || digits[1] > 2 || digits[2] < 1) return -1;
  if (numbers[2] > 9999) return -1;
  int32_t full = numbers[2];
  if (digits[2] <= 2) full = two_digit_year(full);
  else if (full < 100) full += 1900;
  // The outs are set before the date is checked: "13/1/90" returns -1 but leaves 1990, 13, 1.
  year = static_cast<int16_t>(full);
  month = static_cast<int16_t>(numbers[0]);
  day = static_cast<int16_t>(numbers[1]);
  return check_date(year, month, day);
}

int16_t format_date(char* buffer, int16_t year, int16_t month, int16_t day, int16_t style) {
  // Checked before the style, so a bad date with a bad style gives -2; it also keeps the month
  // index below in range.
  int16_t weekday = weekday_of(year, month, day);
  if (weekday == 0) return -2;
  if (style < 1 || style > 36) return -1;
  int full = full_year(year);
  int yy = full % 100;
  const char* name = month_names[month - 1];
  char text[48];
  int length = 0;
  if (style >= 13 && style <= 24) length = std::sprintf(text, "%s", weekday_names[weekday - 1]);
  if (style >= 25) length = std::sprintf(text, "%.3s ", weekday_names[weekday - 1]);
  char* out = text + length;
  // Three groups of styles share twelve layouts: style 20 gives 19 % 12 + 1 = 8, written after
  // "Monday ".
  switch ((style - 1) % 12 + 1) {
    case 1: std::sprintf(out, "%02d%02d%02d", yy, month, day); break;
    case 2: std::sprintf(out, "%04d%02d%02d", full, month, day); break;
    case 3: std::sprintf(out, "%02d/%02d/%02d", month, day, yy); break;
    case 4: std::sprintf(out, "%02d-%02d-%02d", month, day, yy); break;
    case 5: std::sprintf(out, "%s %d, %02d", name, day, yy); break;
    case 6: std::sprintf(out, "%s %d, %d", name, day, full); break;
    case 7: std::sprintf(out, "%.3s %d, %d", name, day, full); break;
    case 8: std::sprintf(out, "%.3s %d, %02d", name, day, yy); break;
    case 9: std::sprintf(out, "%d %.3s %02d", day, name, yy); break;
    case 10: std::sprintf(out, "%d %.3s %d", day, name, full); break;
    case 11: std::sprintf(out, "%d %s %02d", day, name, yy); break;
    case 12: std::sprintf(out, "%d %s %d", day, name, full); break;
  }
  std::strcpy(buffer, text);
  return 0;
}

int16_t format_today(char* buffer, int16_t style) {
  RegisterBlock r;
  // DOS returns the full year in CX, the month in DH and the day in DL.
  r.ah = 0x2A;
  bios_call(0x21, r, r);
  return format_date(buffer, static_cast<int16_t>(pair_of(r.ch, r.cl)), byte_of(r.dh), byte_of(r.dl),
                     style);
}
