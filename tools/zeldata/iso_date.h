// Dates as the tool's files and options write them, YYYY-MM-DD, for the day
// numbers from 1 January 1900 (-29218) to 16 September 2069 (32767).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int16_t first_iso_day = -29218;
constexpr int16_t first_file_day = 1;  // 1 January 1980, the first day the price files hold

// false for any other shape, an invalid date or one outside the range.
bool iso_to_day(std::string_view text, int16_t& day);
// The same from the year, month and day.
bool checked_date_to_day(int year, int month, int day_of_month, int16_t& day);
// The empty text for a day before the range.
std::string day_to_iso(int16_t day);

// Today's date on the platform's clock (ZEL_CLOCK when it is set); a clock
// past 16 September 2069 gives that last day, which every date is not after.
int16_t today_day();
