// Dates. Every date in the files and in memory is a day number: a signed
// 16-bit count of days, the Julian day number minus 2444239, so day 1 is
// 1 January 1980, day 0 (31 December 1979) a Monday, and day 32767 is
// 16 September 2069; day d falls on weekday d mod 7, 0 being Monday.
//
// The short date text shows month, day and year in the order of the letters
// of `date_order`, separated by its fourth character: day and month with two
// digits, the year as its last two digits for 1970 to 2069 (12/25/90,
// 01/01/00) and as the year - 1900 otherwise. Read back, a year of one or two
// digits YY is 2000 + YY for 00 to 69 and 1900 + YY for 70 to 99.
//
// This is the chief header of the date, time and number texts.
#pragma once

#include <cstdint>

#include "lib/number_text.h"
#include "lib/time_text.h"

// Program-wide: the order of month (M), day (D) and year (Y) in a short date
// text, then its separator; the start-ups set it to "MDY/".
extern char date_order[5];

// The year that a year text of one or two digits (0 to 99) stands for:
// 2000 + yy for 00 to 69, 1900 + yy for 70 to 99.
int32_t two_digit_year(int32_t yy);

// Whether the Gregorian year has a 29 February.
bool leap_year(int32_t year);

// The Gregorian date of `day`: the year in full (1890 to 2069 over the range
// of day numbers), the month 1 to 12 and the day of the month.
void day_to_date(int16_t day, int16_t& year, int16_t& month, int16_t& day_of_month);

// The day number of a Gregorian date, the year in full. Nothing is checked:
// a month or day outside its range goes into the calendar formula as it is,
// and a date beyond the range of day numbers wraps as a 16-bit value.
int16_t date_to_day(int16_t year, int16_t month, int16_t day_of_month);

// The short date text of `day`, in one buffer that the next call overwrites.
const char* day_to_text(int16_t day);

// The day number of a short date text. Never fails: each of the three
// numbers is the run of digits at its place (0 when absent), the parts are
// not checked, and the empty text gives -29250 (month 0, day 0, 1900). A year
// of three or more digits below 1900 gets 1900 added (01/01/100 is 7306).
int16_t text_to_day(const char* text);

// 0 when year (0 to 9999, below 100 meaning 1900 + year), month and day make
// a valid Gregorian date, else -1.
int16_t check_date(int16_t year, int16_t month, int16_t day);

// The weekday, 1 (Monday) to 7 (Sunday), or 0 for an invalid date. A year up
// to 100 means 1900 + year; the year must then be 1000 to 9999.
int16_t weekday_of(int16_t year, int16_t month, int16_t day);

// Reads "M/D/Y" or "M-D-Y" (at most 10 characters, one or two digits of month
// and day, at least one of year) whatever `date_order` says. A year of one or
// two digits reads as above; a longer one below 100 gets 1900 added. Sets the
// outs and returns check_date of them, or returns -1 with the outs untouched
// for any other shape or a year above 9999.
int16_t parse_mdy_date(const char* text, int16_t& year, int16_t& month, int16_t& day);

// Writes a date in `style` into `buffer` (zero-terminated) and returns 0:
//   1 YYMMDD       5 March 5, 90     9 5 Mar 90
//   2 YYYYMMDD     6 March 5, 1990  10 5 Mar 1990
//   3 MM/DD/YY     7 Mar 5, 1990    11 5 March 90
//   4 MM-DD-YY     8 Mar 5, 90      12 5 March 1990
// Styles 13 to 24 are 1 to 12 after the weekday name ("Monday "), 25 to 36
// after the short name ("Mon "). A year up to 100 means 1900 + year.
// Returns -2 for a date weekday_of refuses, -1 for any other style; the
// buffer is then untouched. requires: room for 30 characters.
int16_t format_date(char* buffer, int16_t year, int16_t month, int16_t day, int16_t style);

// format_date of today's DOS date (int 21h function 2Ah).
int16_t format_today(char* buffer, int16_t style);
