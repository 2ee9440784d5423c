// The trading calendar of the price files: day numbers (day 0 a Monday)
// counted in weekdays, and the code that says whether a day trades.
#pragma once

#include <cstdint>

// Monday-to-Friday days from day 0; a Saturday or a Sunday gets the index of
// the following Monday. Day 0 gives 0, day 4 gives 4, days 5, 6 and 7 give 5,
// day -1 gives 0, day -3 (a Friday) gives -1.
int weekday_index(int day);

// The weekday of a day number, 0 (Monday) ... 6 (Sunday), for negative days
// too.
int weekday_of_day(int day);

// 7 when the day is one of the ten holidays of system_parameters (entries of
// 0 or less ignored), else the weekday 0 (Monday) ... 6 (Sunday). Codes 5 and
// above mark days without trading.
int day_code(int day);
