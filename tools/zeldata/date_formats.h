// The date forms of the price files people download, each named by its
// picture: YYYY-MM-DD (a time of day may follow after a blank or a "T"),
// MM/DD/YYYY, DD/MM/YYYY, DD.MM.YYYY (months and days of one or two
// digits) and YYYYMMDD. Dates lie in the range of iso_date.h.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class DateFormat { iso, month_day_year, day_month_year, dotted_day_month_year, compact };

constexpr DateFormat all_date_formats[] = {DateFormat::iso, DateFormat::month_day_year,
                                           DateFormat::day_month_year, DateFormat::dotted_day_month_year,
                                           DateFormat::compact};

const char* date_format_picture(DateFormat format);
// The format of a picture, in any case.
std::optional<DateFormat> date_format_named(std::string_view picture);
// "YYYY-MM-DD, MM/DD/YYYY, ..." for messages.
std::string date_format_pictures();

// false for a text not in `format`, an invalid date or one outside the range.
bool read_date(std::string_view text, DateFormat format, int16_t& day);

// The formats whose shape `text` has, valid date or not: MM/DD/YYYY and
// DD/MM/YYYY both for "03/04/2024".
std::vector<DateFormat> formats_shaped_like(std::string_view text);

// Which format the dates of a file are in. `format` is set when exactly one
// of the formats shaped like the first date reads all of them. Otherwise
// `fitting` holds the formats that read them all (two: they read both
// ways), or, when none does, `failing` is the index of the first date the
// most lasting format could not read and `tried` that format.
struct DateDetection {
  std::optional<DateFormat> format;
  std::vector<DateFormat> fitting;
  size_t failing = 0;
  std::optional<DateFormat> tried;
};
DateDetection detect_date_format(const std::vector<std::string_view>& dates);

// The same detection for dates met one at a time, as a file is read, each
// read at once in the formats shaped like the first date (at most two), so
// that the texts need not be kept.
constexpr size_t most_shaped_formats = 2;
constexpr int16_t no_day = INT16_MIN;  // of a date a format does not read
class DateDetector {
 public:
  // `days` of the next date in each of candidates(), no_day where it does
  // not read.
  void add(std::string_view text, std::array<int16_t, most_shaped_formats>& days);
  const std::vector<DateFormat>& candidates() const { return candidates_; }
  DateDetection detection() const;

 private:
  size_t count_ = 0;                // dates added
  std::vector<DateFormat> candidates_;
  std::vector<size_t> read_;        // for each candidate, the dates it read before its first failure
};
