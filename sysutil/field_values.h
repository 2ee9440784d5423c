// The numeric values of the form fields of types I, N and M: the range a
// value is held to, and the display text with thousands separators.
#pragma once

#include <cstdint>
#include <string>

// Reads the text as a number v; a text above a non-empty `max_value` becomes
// `max_value`, one below a non-empty `min_value` becomes `min_value` (both
// compared with the v read first; cut to size - 1 characters). Returns the
// text read again as a number.
double clamp_to_range(const char* max_value, const char* min_value, char* text, int16_t size);

// The display text of a number text in a field of `size`: right-aligned in
// size - 1 columns, ',' between the groups of three digits of the whole
// part, the fraction (from the '.') copied, a leading '-' kept in front of
// the first digit, leading zeros dropped (a whole part of only zeros shows
// as one 0). A text that would not fit with separators is right-aligned
// without them.
std::string format_thousands(const char* text, int16_t size);
