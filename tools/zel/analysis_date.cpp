/*
 * Settles the analysis date for a command line and words the reasons a date is refused. The choice
 * looks at the data first when reports are wanted, then at the text given, then falls back on the
 * data and the clock. The start of the data is compared last, and for reports alone.
 */
#include "tools/zel/analysis_date.h"

#include "lib/shown_text.h"
#include "tools/zeldata/iso_date.h"

std::string date_problem(int16_t day, const DataRange& range) {
  if (day < first_analysis_day) {
    return "the date " + day_to_iso(day) +
           " lies before 1980-01-01, the first day the suite's files can hold";
  }
  if (range.securities > 0 && day < range.first_day) {
    return "the date " + day_to_iso(day) + " lies before the data, which starts on " +
           day_to_iso(range.first_day);
  }
  return "";
}

std::string date_option_problem(const std::string& given) {
  int16_t day = 0;
  // Conversion comes before the comparison because it fills in the day that is compared.
  if (given.empty() || (iso_to_day(given, day) && day >= first_analysis_day)) return "";
  return "--date " + quoted_text(given) +
         " is not a date YYYY-MM-DD from 1980-01-01 to 2069-09-16, the days the suite's files can "
         "hold";
}

std::optional<AnalysisDate> choose_analysis_date(const std::string& given, const DataRange& range,
                                                 bool for_reports, std::string& error) {
  if (for_reports) {
    error = no_data_reason(range);
    if (!error.empty()) return std::nullopt;
  }
  AnalysisDate date;
  if (!given.empty()) {
    error = date_option_problem(given);
    if (!error.empty()) return std::nullopt;
    // The result needs no test here: date_option_problem has just converted the same text.
    iso_to_day(given, date.day);
    date.source = DateSource::given;
  } else if (range.securities > 0 && range.last_day > today_day()) {
    // Data ending on day 16255 with today at 16254 gives 16254.
    date = {today_day(), DateSource::today_before_data_end};
  } else if (range.securities > 0) {
    date = {range.last_day, DateSource::latest_data};
  } else {
    date = {today_day(), DateSource::today};
  }
  error = for_reports ? date_problem(date.day, range) : "";
  if (!error.empty()) return std::nullopt;
  return date;
}
