// The numbers of the price files people download: prices with a leading
// currency sign ($, €, £ or ¥) and thousands separators ("$1,234.50"),
// volumes with thousands separators or a K, M or B suffix ("12.5M"). With
// a decimal comma the roles of "," and "." change ("1.234,50"). Missing
// values are written empty, "null", "NaN", "N/A" or "-".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/price_file.h"

constexpr int64_t price_units = 10000;  // a price in ten-thousandths
constexpr int64_t max_price_units = 32767 * price_units + 9999;

bool is_missing_value(std::string_view text);

// A price from 0 to 32767.9999 in ten-thousandths (a fifth decimal rounds).
std::optional<int64_t> parse_price_units(std::string_view text, bool decimal_comma);
// True for a price text that is not zero but rounds to 0 ten-thousandths
// (0.00001).
bool price_rounds_to_zero(std::string_view text, bool decimal_comma);
// Whole shares; a fraction is allowed only with a suffix or when it is zeros.
std::optional<uint64_t> parse_volume(std::string_view text, bool decimal_comma);

// requires: 0 <= units <= max_price_units.
StoredPrice stored_price(int64_t units);
int64_t price_units_of(StoredPrice price);
