// Dates as the tool's files and options write them, YYYY-MM-DD, for the day
// numbers from 1 January 1900 (-29218) to 16 September 2069 (32767).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr int16_t first_iso_day = -29218;

// false for any other shape, an invalid date or one outside the range.
bool iso_to_day(std::string_view text, int16_t& day);
// The same from the year, month and day.
bool checked_date_to_day(int year, int month, int day_of_month, int16_t& day);
// The empty text for a day before the range.
std::string day_to_iso(int16_t day);
