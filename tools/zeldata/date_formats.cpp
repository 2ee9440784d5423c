/*
 * Turns date texts into day numbers in five layouts and works out which layout a series of dates
 * uses. Shape is tested before validity: the helpers below look only at digits and separators, and
 * read_date then hands the numbers to the iso_date.h functions. DateDetector takes its candidate
 * formats from the shape of the first date and tries every date in them, while detection() sums up
 * the dates added so far. detect_date_format runs that same detector over a list already in
 * memory.
 */
#include "tools/zeldata/date_formats.h"

#include <cctype>

#include "tools/zeldata/iso_date.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A run of `low` to `high` digits at `at`, moving `at` past it.
bool number_at(std::string_view text, size_t& at, size_t low, size_t high, int& value) {
  size_t start = at;
  value = 0;
  while (at < text.size() && is_digit(text[at]) && at - start < high) value = value * 10 + (text[at++] - '0');
  // A run longer than `high` is caught by the digit left standing: with `high` 2, "123/" gives 12
  // and then fails on the "3". `value` is written even when the result is false.
  return at - start >= low && (at == text.size() || !is_digit(text[at]));
}

// Day, month and year separated by `separator`, in the order given; true
// when the whole text has that shape.
bool three_numbers(std::string_view text, char separator, int& first, int& second, int& year) {
  size_t at = 0;
  // The bounds test before each separator lets a text end early, as "3/4" does, without a read
  // past its end.
  return number_at(text, at, 1, 2, first) && at < text.size() && text[at++] == separator &&
         number_at(text, at, 1, 2, second) && at < text.size() && text[at++] == separator &&
         number_at(text, at, 4, 4, year) && at == text.size();
}

bool iso_shaped(std::string_view text) {
  if (text.size() > 10) {
    // After the tenth character only the blank or "T" and one digit are checked: "2024-03-04 9h"
    // has the shape, "2024-03-04 " does not.
    if ((text[10] != ' ' && text[10] != 'T') || text.size() < 12 || !is_digit(text[11])) return false;
    text = text.substr(0, 10);
  }
  return text.size() == 10 && text[4] == '-' && text[7] == '-' && is_digit(text[0]) && is_digit(text[1]) &&
         is_digit(text[2]) && is_digit(text[3]) && is_digit(text[5]) && is_digit(text[6]) &&
         is_digit(text[8]) && is_digit(text[9]);
}

bool compact_shaped(std::string_view text) {
  if (text.size() != 8) return false;
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

}  // namespace

const char* date_format_picture(DateFormat format) {
  switch (format) {
    case DateFormat::iso:
      return "YYYY-MM-DD";
    case DateFormat::month_day_year:
      return "MM/DD/YYYY";
    case DateFormat::day_month_year:
      return "DD/MM/YYYY";
    case DateFormat::dotted_day_month_year:
      return "DD.MM.YYYY";
    case DateFormat::compact:
      return "YYYYMMDD";
  }
  return "";
}

std::optional<DateFormat> date_format_named(std::string_view picture) {
  for (DateFormat format : all_date_formats) {
    std::string_view name = date_format_picture(format);
    bool same = name.size() == picture.size();
    for (size_t i = 0; same && i < name.size(); ++i) {
      // Only the caller's picture is raised to upper case, since the names already are; the equal
      // lengths keep picture[i] in range.
      same = std::toupper(static_cast<unsigned char>(picture[i])) == name[i];
    }
    if (same) return format;
  }
  return std::nullopt;
}

std::string date_format_pictures() {
  std::string text;
  for (DateFormat format : all_date_formats) {
    if (!text.empty()) text += ", ";
    text += date_format_picture(format);
  }
  return text;
}

bool read_date(std::string_view text, DateFormat format, int16_t& day) {
  int first = 0, second = 0, year = 0;
  switch (format) {
    case DateFormat::iso:
      // The shape test guarantees ten characters, and the cut drops a time of day before the
      // conversion.
      return iso_shaped(text) && iso_to_day(text.substr(0, 10), day);
    case DateFormat::month_day_year:
      return three_numbers(text, '/', first, second, year) && checked_date_to_day(year, first, second, day);
    case DateFormat::day_month_year:
      // The first two numbers swap roles here: "03/04/2024" is 3 April, where the case above makes
      // it 4 March.
      return three_numbers(text, '/', first, second, year) && checked_date_to_day(year, second, first, day);
    case DateFormat::dotted_day_month_year:
      return three_numbers(text, '.', first, second, year) && checked_date_to_day(year, second, first, day);
    case DateFormat::compact: {
      if (!compact_shaped(text)) return false;
      auto digits = [&](size_t from, size_t count) {
        int value = 0;
        for (size_t i = from; i < from + count; ++i) value = value * 10 + (text[i] - '0');
        return value;
      };
      return checked_date_to_day(digits(0, 4), digits(4, 2), digits(6, 2), day);
    }
  }
  return false;
}

std::vector<DateFormat> formats_shaped_like(std::string_view text) {
  int first = 0, second = 0, year = 0;
  if (iso_shaped(text)) return {DateFormat::iso};
  if (compact_shaped(text)) return {DateFormat::compact};
  if (three_numbers(text, '/', first, second, year))
    return {DateFormat::month_day_year, DateFormat::day_month_year};
  if (three_numbers(text, '.', first, second, year)) return {DateFormat::dotted_day_month_year};
  return {};
}

DateDetection detect_date_format(const std::vector<std::string_view>& dates) {
  DateDetector detector;
  std::array<int16_t, most_shaped_formats> days{};
  for (std::string_view date : dates) detector.add(date, days);
  return detector.detection();
}

void DateDetector::add(std::string_view text, std::array<int16_t, most_shaped_formats>& days) {
  // The first date alone fixes the candidates. If it has no known shape the list stays empty, and
  // every later date yields only no_day.
  if (count_ == 0) {
    candidates_ = formats_shaped_like(text);
    read_.assign(candidates_.size(), 0);
  }
  days.fill(no_day);
  for (size_t c = 0; c < candidates_.size(); ++c) {
    bool read = read_date(text, candidates_[c], days[c]);
    // A failed read may have left something in the slot, so it is set back to no_day.
    if (!read) days[c] = no_day;
    // A count equal to `count_` means no failure so far. After the first failure it falls behind
    // for good, and so stays the index of the date that failed: "03/04/2024" then "25/04/2024"
    // leaves 1 for month_day_year and 2 for day_month_year.
    if (read && read_[c] == count_) ++read_[c];
  }
  ++count_;
}

DateDetection DateDetector::detection() const {
  DateDetection detection;
  if (count_ == 0) return detection;
  for (size_t c = 0; c < candidates_.size(); ++c) {
    // The test of `tried` records a candidate that failed on the very first date, whose count of 0
    // is not above the initial `failing`. On a tie the earlier candidate stays.
    if (read_[c] == count_) {
      detection.fitting.push_back(candidates_[c]);
    } else if (!detection.tried || read_[c] > detection.failing) {
      detection.tried = candidates_[c];
      detection.failing = read_[c];
    }
  }
  if (detection.fitting.size() == 1) detection.format = detection.fitting.front();
  return detection;
}
