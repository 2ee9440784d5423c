/*
 * Decides, one typed character at a time, whether a form field may take it. check_char picks the
 * rule by field type and hands type D to check_date_digit, which lays the text out as month, day
 * and year, runs the date rules on that copy and writes changed digits back. The typed key is
 * judged but not inserted; that is left to the caller. The order of the parts comes from the
 * shared date_order, which must hold its three letters and the separator before a date is checked
 * or date_mask is called.
 */
#include "sysutil/field_checks.h"

#include <cctype>
#include <cstring>

#include "lib/dates.h"
#include "sysutil/text_routines.h"

namespace {

constexpr int date_length = 8;
constexpr int16_t first_separator = 2, second_separator = 5;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
// The cast is needed because isalnum and toupper are undefined for most negative values, which a
// plain char can hold.
bool is_letter_or_digit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The value of a two-character part from the digits it holds ("3 " and " 3"
// are 3, "  " is 0).
int part_value(char first, char second) {
  int value = 0;
  for (char c : {first, second}) {
    if (is_digit(c)) value = value * 10 + (c - '0');
  }
  return value;
}

bool thirty_day_month(int month) { return month == 4 || month == 6 || month == 9 || month == 11; }

// The three parts of a date text, each two characters in its own place.
struct DateParts {
  // Holds no terminating NUL, so it is compared and copied by length.
  char cells[date_length];
  // These point into cells, so a copied DateParts would still point at the original's characters;
  // pass it by reference.
  char *month, *day, *year;

  explicit DateParts(const char* text) {
    size_t length = std::strlen(text);
    for (size_t i = 0; i < date_length; ++i) cells[i] = i < length ? text[i] : ' ';
    // Gives each pointer a valid target even if date_order lacks one of the letters.
    month = day = year = cells;
    for (int k = 0; k < 3; ++k) {
      char* part = cells + 3 * k;
      if (date_order[k] == 'M')
        month = part;
      else if (date_order[k] == 'D')
        day = part;
      else
        year = part;
    }
  }
  int month_value() const { return part_value(month[0], month[1]); }
  int day_value() const { return part_value(day[0], day[1]); }
  bool leap() const {
    // A year not typed yet counts as leap, so 29 February can be entered before its year.
    if (year[0] == ' ' && year[1] == ' ') return true;
    return leap_year(two_digit_year(part_value(year[0], year[1])));
  }
};

// The rules for the digit `key` typed into the first (0) or second (1)
// character of part `which` ('M', 'D' or 'Y'); false when it is refused.
bool apply_date_rules(DateParts& d, char which, int digit, char key) {
  char *m = d.month, *dd = d.day, *y = d.year;
  int month = d.month_value();
  if (which == 'M' && digit == 0) {
    if (key > '1') return false;
    if (key == '0') {
      // Typing 0 over the 1 of month 10 would give 00, so the month becomes 01.
      if (m[1] == '0') m[1] = '1';
      if (m[1] == '2' && dd[0] == '3') dd[0] = '2';
    } else if (is_digit(m[1]) && m[1] > '2') {
      // Typing 1 over the 0 of month 09 would give 19, so the second digit drops to 0.
      m[1] = '0';
    }
    return true;
  }
  if (which == 'M') {
    if (m[0] == '0' && key == '0') return false;
    if (m[0] != '0' && key > '2') return false;
    if (m[0] == '0' && key == '2' && is_digit(dd[0]) && dd[0] > '2') dd[0] = '2';
    // The month still holds its old second digit here, so the new month is judged from m[0] and
    // key.
    bool thirty =
        (m[0] == '0' && (key == '4' || key == '6' || key == '9')) || (m[0] == '1' && key == '1');
    if (thirty && d.day_value() > 30) {
      dd[0] = '3';
      dd[1] = '0';
    }
    return true;
  }
  if (which == 'D' && digit == 0) {
    if (month == 2 ? key > '2' : key > '3') return false;
    // Typing 3 over the 2 of day 29 would give 39, so the second digit becomes 1, or 0 in a 30-day
    // month.
    if (key == '3' && is_digit(dd[1]) && dd[1] != '0') dd[1] = thirty_day_month(month) ? '0' : '1';
    return true;
  }
  if (which == 'D') {
    if (dd[0] == '0' && key == '0') return false;
    if (dd[0] == '3' && key > '1') return false;
    if (dd[0] == '3' && thirty_day_month(month) && key != '0') return false;
    if (month == 2 && !d.leap() && dd[0] == '2' && key > '8') return false;
    return true;
  }
  if (digit == 1) {
    int tens = is_digit(y[0]) ? y[0] - '0' : 0;
    // The second digit completes the year, a blank first digit counting as 0. With 02/29/2 a typed
    // 5 gives 2025, which is not a leap year, so the day falls back to 28.
    int year = two_digit_year(10 * tens + (key - '0'));
    if (month == 2 && !leap_year(year) && d.day_value() > 28) {
      dd[0] = '2';
      dd[1] = '8';
    }
  }
  return true;
}

}  // namespace

bool is_separator(char c) { return c > ' ' && c < 127 && !is_letter_or_digit(c); }

CharCheck check_char(int16_t position, char& key, char type, const char* allowed, char* text) {
  bool has_minus = char_index(text, '-') >= 0;
  switch (type) {
    case 'U':
      key = upper(key);
      return CharCheck::accept;
    case 'C':
      // The key is changed before the test, so it stays upper case even when refused.
      key = upper(key);
      return char_index(allowed, key) >= 0 ? CharCheck::accept : CharCheck::refuse;
    case 'D':
      return check_date_digit(key, position, text);
    case 'I':
      return is_digit(key) ? CharCheck::accept : CharCheck::refuse;
    case 'N':
    case 'M': {
      if (is_digit(key)) return CharCheck::accept;
      if (key == '-') return position == 0 && !has_minus ? CharCheck::accept : CharCheck::refuse;
      if (key == '.' && type == 'M')
        return char_index(text, '.') < 0 ? CharCheck::accept : CharCheck::refuse;
      return CharCheck::refuse;
    }
    case 'B':
      key = upper(key);
      return is_letter_or_digit(key) ? CharCheck::accept : CharCheck::refuse;
    case 'T': {
      key = upper(key);
      if (key == '-') return position == 0 || has_minus ? CharCheck::refuse : CharCheck::accept;
      if (!is_letter_or_digit(key)) return CharCheck::refuse;
      // Once the text has a minus, only the character right after it is accepted: AB- takes C, and
      // AB-C takes no more.
      if (has_minus && !(position > 0 && text[position - 1] == '-')) return CharCheck::refuse;
      return CharCheck::accept;
    }
    default:
      return CharCheck::accept;
  }
}

CharCheck check_date_digit(char key, int16_t position, char* text) {
  if (position == first_separator || position == second_separator) return CharCheck::accept;
  if (!is_digit(key) || position < 0 || position > date_length) return CharCheck::refuse;
  // Just after the year (the end of a full date) no part holds the digit:
  // nothing to check or change.
  if (position == date_length) return CharCheck::accept;
  DateParts parts(text);
  // Parts start at 0, 3 and 6, so position 7 is part 2, digit 1; the separators, with remainder 2,
  // were handled above.
  if (!apply_date_rules(parts, date_order[position / 3], position % 3, key))
    return CharCheck::refuse;
  // Only as many cells go back as the text has characters; copying all eight would put padding
  // blanks over its terminator.
  size_t length = std::strlen(text);
  if (length > date_length) length = date_length;
  if (std::memcmp(text, parts.cells, length) == 0) return CharCheck::accept;
  std::memcpy(text, parts.cells, length);
  return CharCheck::date_change;
}

std::string date_mask() {
  std::string mask;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) mask += date_order[3];
    char letter = date_order[k];
    mask += letter == 'M' ? "MM" : letter == 'D' ? "DD" : "YY";
  }
  return mask;
}
