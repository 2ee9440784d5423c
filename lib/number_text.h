// Number texts: decimal digits, two-digit fields, bounded integer texts, and
// the two ways the reports write prices — whole number and reduced
// sixteenths ("169 3/8") or two decimals ("106.10"), chosen by
// `decimal_prices`.
#pragma once

#include <cstdint>

// Program-wide: 0 writes prices in sixteenths, any other value as decimals.
// The start-ups set it.
extern int16_t decimal_prices;

// Writes the decimal digits of `value` at `buffer` (a "-" first when it is
// negative), then `separator` when `append` is 1, and a terminating zero.
// Returns `buffer`. requires: room for 13 characters.
char* decimal_digits(int32_t value, char* buffer, int16_t append, char separator);

// As decimal_digits, with a leading 0 for the values 0 to 9.
char* two_digit_text(int32_t value, char* buffer, int16_t append, char separator);

// Copies the decimal text of `value` ("-" when negative) and a terminating
// zero into `buffer` and returns its length; returns 0 and leaves the buffer
// unchanged when the text is longer than `max_length`.
// requires: room for max_length + 1 characters.
int16_t int_text(char* buffer, int32_t value, int16_t max_length);

// The price text: format_decimal when decimal_prices is set, otherwise the
// whole number (nothing when it is 0) and, when the fraction has a positive
// number of sixteenths, a blank (only after a whole number) and the reduced
// fraction. A negative fraction is dropped: -3.5 gives "-3".
// requires: room for 16 characters.
void format_price(float price, char* buffer);

// The value with two decimals, rounded to the nearest hundredth: 99.999
// gives "100.00", -0.001 gives "-0.00". requires: room for 16 characters.
void format_decimal(float value, char* buffer);
