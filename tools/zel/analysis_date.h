// The analysis date of the launcher's command lines: the date given, else
// the latest last day of the data (so the reports show the newest prices)
// but never a day after today, else today. Day numbers count from 1 January 1980 (day 1) to 16 September
// 2069 (day 32767); the reports refuse a date before the data.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tools/zel/data_range.h"

enum class DateSource { given, latest_data, today, today_before_data_end };

struct AnalysisDate {
  int16_t day = 0;
  DateSource source = DateSource::today;
};

constexpr int16_t first_analysis_day = 1;  // 1980-01-01

// `given` is the text of --date (YYYY-MM-DD), empty when none was given.
// With `for_reports` the data must hold securities and the date must not
// lie before them. Nothing, with `error`, when the date cannot be used.
std::optional<AnalysisDate> choose_analysis_date(const std::string& given, const DataRange& range,
                                                 bool for_reports, std::string& error);

// Why the text of --date is no date YYYY-MM-DD the suite's files can hold
// ("" when it is one, or empty).
std::string date_option_problem(const std::string& given);

// Why a day cannot be the date of the reports ("" when it can).
std::string date_problem(int16_t day, const DataRange& range);
