#include "tools/zeldata/price_numbers.h"

#include <cctype>
#include <string>

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool same_blind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The digits of a number with an optional fraction: the whole part may be
// grouped by threes with `group` ("1,234,567"), `point` starts the fraction.
struct Decimal {
  std::string whole;
  std::string fraction;
  bool has_point = false;
};

std::optional<Decimal> split_decimal(std::string_view text, bool decimal_comma) {
  const char point = decimal_comma ? ',' : '.';
  const char group = decimal_comma ? '.' : ',';
  Decimal number;
  size_t at = 0;
  size_t group_digits = 0;
  bool grouped = false;
  for (; at < text.size() && text[at] != point; ++at) {
    char c = text[at];
    if (c == group) {
      if (number.whole.empty() || (grouped ? group_digits != 3 : group_digits > 3)) return std::nullopt;
      grouped = true;
      group_digits = 0;
    } else if (is_digit(c)) {
      number.whole += c;
      ++group_digits;
    } else {
      return std::nullopt;
    }
  }
  if (grouped && group_digits != 3) return std::nullopt;
  if (at < text.size()) {
    number.has_point = true;
    for (++at; at < text.size(); ++at) {
      if (!is_digit(text[at])) return std::nullopt;
      number.fraction += text[at];
    }
  }
  if (number.whole.empty() && number.fraction.empty()) return std::nullopt;
  return number;
}

// The text after a leading currency sign and the blanks after it.
std::string_view without_currency(std::string_view text) {
  for (std::string_view sign : {"$", "\u20AC", "\u00A3", "\u00A5"}) {
    if (text.substr(0, sign.size()) == sign) {
      text.remove_prefix(sign.size());
      while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
      return text;
    }
  }
  return text;
}

// The value of `digits` (at most 18) times 10^scale plus the rounded
// fraction digits; nothing when it has too many digits.
std::optional<uint64_t> scaled(const Decimal& number, int scale) {
  if (number.whole.size() + static_cast<size_t>(scale) > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : number.whole) value = value * 10 + static_cast<uint64_t>(c - '0');
  for (int i = 0; i < scale; ++i) {
    value = value * 10 + (static_cast<size_t>(i) < number.fraction.size() ? static_cast<uint64_t>(number.fraction[static_cast<size_t>(i)] - '0') : 0);
  }
  if (number.fraction.size() > static_cast<size_t>(scale) && number.fraction[static_cast<size_t>(scale)] >= '5') ++value;
  return value;
}

}  // namespace

bool is_missing_value(std::string_view text) {
  for (std::string_view missing : {"", "null", "nan", "n/a", "na", "-", "--"}) {
    if (same_blind(text, missing)) return true;
  }
  return false;
}

std::optional<int64_t> parse_price_units(std::string_view text, bool decimal_comma) {
  std::optional<Decimal> number = split_decimal(without_currency(text), decimal_comma);
  if (!number) return std::nullopt;
  std::optional<uint64_t> units = scaled(*number, 4);
  if (!units || *units > static_cast<uint64_t>(max_price_units)) return std::nullopt;
  return static_cast<int64_t>(*units);
}

std::optional<uint64_t> parse_volume(std::string_view text, bool decimal_comma) {
  int scale = 0;
  if (!text.empty()) {
    switch (std::toupper(static_cast<unsigned char>(text.back()))) {
      case 'K': scale = 3; break;
      case 'M': scale = 6; break;
      case 'B': scale = 9; break;
      default: break;
    }
  }
  if (scale > 0) text.remove_suffix(1);
  std::optional<Decimal> number = split_decimal(text, decimal_comma);
  if (!number) return std::nullopt;
  if (scale == 0 && number->fraction.find_first_not_of('0') != std::string::npos) return std::nullopt;
  return scaled(*number, scale);
}

StoredPrice stored_price(int64_t units) {
  return {static_cast<int16_t>(units / price_units), static_cast<int16_t>(units % price_units)};
}

int64_t price_units_of(StoredPrice price) { return price.whole * price_units + price.fraction; }
