/*
 * Reads price and volume texts with integer arithmetic throughout, so no binary rounding creeps
 * into a price. A text loses its currency sign or its suffix, split_decimal checks it and parts it
 * into whole and fraction digits, and scaled joins them again at the wanted power of ten. A
 * refusal at either step travels up as an empty optional. stored_price and price_units_of convert
 * between the resulting units and the two-part stored form.
 */
#include "tools/zeldata/price_numbers.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool same_blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 127 can
    // be.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A number with an optional fraction: the whole part may be grouped by
// threes with `group` ("1,234,567"), `point` starts the fraction.
constexpr size_t fraction_digits_kept = 10;
struct Decimal {
  uint64_t whole = 0;
  size_t whole_digits = 0;
  char fraction[fraction_digits_kept] = {};  // the first digits, '0' past the end
  bool fraction_nonzero = false;             // any fraction digit is not 0
};

// Each separator closes the group before it: the first group may have one to three digits, later
// ones exactly three. The sign "-" is neither digit nor separator, so negative numbers are
// refused.
std::optional<Decimal> split_decimal(std::string_view text, bool decimal_comma) {
  const char point = decimal_comma ? ',' : '.';
  const char group = decimal_comma ? '.' : ',';
  Decimal number;
  std::fill(std::begin(number.fraction), std::end(number.fraction), '0');
  size_t at = 0;
  size_t group_digits = 0;
  bool grouped = false;
  for (; at < text.size() && text[at] != point; ++at) {
    char c = text[at];
    if (c == group) {
      if (number.whole_digits == 0 || (grouped ? group_digits != 3 : group_digits > 3)) return std::nullopt;
      grouped = true;
      group_digits = 0;
    } else if (is_digit(c)) {
      // Nineteen digits always fit in 64 bits unsigned, so the multiplication below cannot
      // overflow. Leading zeros count too.
      if (++number.whole_digits > 19) return std::nullopt;
      number.whole = number.whole * 10 + static_cast<uint64_t>(c - '0');
      ++group_digits;
    } else {
      return std::nullopt;
    }
  }
  // No separator follows the last group, so it is checked here: "1,23.4" stops at the point with
  // two digits and is refused.
  if (grouped && group_digits != 3) return std::nullopt;
  size_t fraction_digits = 0;
  if (at < text.size()) {
    for (++at; at < text.size(); ++at, ++fraction_digits) {
      if (!is_digit(text[at])) return std::nullopt;
      // Digits past the tenth are dropped from the value but still checked, and they still count
      // for fraction_nonzero.
      if (fraction_digits < fraction_digits_kept) number.fraction[fraction_digits] = text[at];
      number.fraction_nonzero = number.fraction_nonzero || text[at] != '0';
    }
  }
  // Refuses "" and "." but lets ".5" and "5." through.
  if (number.whole_digits == 0 && fraction_digits == 0) return std::nullopt;
  return number;
}

constexpr std::string_view currency_signs[] = {"$", "\u20AC", "\u00A3", "\u00A5"};
constexpr std::string_view missing_values[] = {"", "null", "nan", "n/a", "na", "-", "--"};

// The text after a leading currency sign and the blanks after it.
std::string_view without_currency(std::string_view text) {
  if (text.empty() || (text.front() >= '0' && text.front() <= '9')) return text;
  for (std::string_view sign : currency_signs) {
    if (text.substr(0, sign.size()) == sign) {
      text.remove_prefix(sign.size());
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      return text;
    }
  }
  return text;
}

// The number times 10^scale, the next fraction digit rounding; nothing when
// the whole part has too many digits. requires: scale < fraction_digits_kept.
std::optional<uint64_t> scaled(const Decimal& number, size_t scale) {
  // Keeps the result within 18 digits, which also fits a signed 64-bit integer; with a scale of 9
  // the whole part may have nine digits.
  if (number.whole_digits + scale > 18) return std::nullopt;
  uint64_t value = number.whole;
  for (size_t i = 0; i < scale; ++i) value = value * 10 + static_cast<uint64_t>(number.fraction[i] - '0');
  // One digit decides the rounding: at scale 4, "0.00005" gives 0 and then a 5, so 1; "0.00004"
  // gives 0.
  if (number.fraction[scale] >= '5') ++value;
  return value;
}

}  // namespace

bool is_missing_value(std::string_view text) {
  // The longest entry of missing_values, "null", has four characters.
  if (text.size() > 4) return false;
  for (std::string_view missing : missing_values) {
    if (same_blind(text, missing)) return true;
  }
  return false;
}

std::optional<int64_t> parse_price_units(std::string_view text, bool decimal_comma) {
  std::optional<Decimal> number = split_decimal(without_currency(text), decimal_comma);
  if (!number) return std::nullopt;
  std::optional<uint64_t> units = scaled(*number, 4);
  // The limit is tested after rounding: 32767.99995 becomes 327680000 and is refused.
  if (!units || *units > static_cast<uint64_t>(max_price_units)) return std::nullopt;
  return static_cast<int64_t>(*units);
}

bool price_rounds_to_zero(std::string_view text, bool decimal_comma) {
  std::optional<Decimal> number = split_decimal(without_currency(text), decimal_comma);
  std::optional<uint64_t> units = number ? scaled(*number, 4) : std::nullopt;
  // Units are present only if number is, so the dereference is reached only with a value.
  // fraction_nonzero tells "0.00001" from "0.0000".
  return units && *units == 0 && number->fraction_nonzero;
}

std::optional<uint64_t> parse_volume(std::string_view text, bool decimal_comma) {
  size_t scale = 0;
  if (!text.empty()) {
    switch (std::toupper(static_cast<unsigned char>(text.back()))) {
      case 'K':
        scale = 3;
        break;
      case 'M':
        scale = 6;
        break;
      case 'B':
        scale = 9;
        break;
      default:
        break;
    }
  }
  // A lone "K" becomes empty here and is refused by split_decimal.
  if (scale > 0) text.remove_suffix(1);
  std::optional<Decimal> number = split_decimal(text, decimal_comma);
  if (!number) return std::nullopt;
  if (scale == 0 && number->fraction_nonzero) return std::nullopt;
  return scaled(*number, scale);
}

StoredPrice stored_price(int64_t units) {
  // 12.5 is 125000 units: whole 12, fraction 5000. The range required of units makes both parts
  // fit in int16_t.
  return {static_cast<int16_t>(units / price_units), static_cast<int16_t>(units % price_units)};
}

int64_t price_units_of(StoredPrice price) { return price.whole * price_units + price.fraction; }
