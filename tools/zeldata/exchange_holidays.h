// The days the New York exchanges close for a holiday in one year: New
// Year's Day, Martin Luther King Day (from 1998), Washington's Birthday,
// Good Friday, Memorial Day, Juneteenth (from 2022), Independence Day, Labor
// Day, Thanksgiving and Christmas, a Sunday holiday moved to the Monday
// after, a Saturday one to the Friday before (New Year's Day is then not
// made up).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "lib/sysparms.h"

// The holidays of `year` that lie in the range of iso_date.h, in date order.
std::vector<int16_t> exchange_holidays(int year);

// The ten holiday words of the parameters file for `year`, in the order of
// the Holiday Designation form: the eight named holidays, then Martin
// Luther King Day and Juneteenth as the two "Other" dates. A named holiday
// the exchanges do not close for (New Year's Day on a Saturday) gets the
// day number of a cleared date, an unused "Other" 0.
// requires: 1980 <= year <= 2068.
std::array<int16_t, holiday_count> holiday_words(int year);
constexpr int first_holiday_year = 1980;
constexpr int last_holiday_year = 2068;

// The holiday of each word: the form's label, and for the two "Other"
// dates the holiday they hold.
extern const std::array<const char*, holiday_count> holiday_word_names;

// The year whose holidays are in force on day `today`: next year's once this
// year's Christmas Day, as observed, lies before today (the holiday
// reminder's own test), this year's until then. A year outside the calendar
// above is given as it is, for the caller to refuse.
int holidays_year_in_force(int16_t today);
