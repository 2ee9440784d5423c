/*
 * Checks the number parsers with tables of texts and expected results, covering both decimal
 * conventions, the limits of the range and the texts that must be refused.
 */
#include "tools/zeldata/price_numbers.h"

#include <gtest/gtest.h>

namespace {

TEST(PriceNumbers, PricesWithSignsSeparatorsAndDecimalCommas) {
  struct Case {
    const char* text;
    bool decimal_comma;
    int64_t units;  // -1: refused
  };
  const Case cases[] = {
      {"12.5", false, 125000},
      {"$12.50", false, 125000},
      {"$ 1,234.5678", false, 12345678},
      {"\u20AC1.5", false, 15000},
      {"0.00005", false, 1},
      {"12", false, 120000},
      {".5", false, 5000},
      {"32767.9999", false, 327679999},
      {"32768", false, -1},
      {"1,23.4", false, -1},
      {"12,5", false, -1},
      {"1,234,567", false, -1},
      {"-1", false, -1},
      {"1.2.3", false, -1},
      {"", false, -1},
      {"1.234,56", true, 12345600},
      {"12,5", true, 125000},
      {"1.23", true, -1},
  };
  for (const Case& c : cases) {
    std::optional<int64_t> units = parse_price_units(c.text, c.decimal_comma);
    // The parser gives no negative value, so -1 can stand for a refusal without hiding a wrong
    // result.
    EXPECT_EQ(units.value_or(-1), c.units) << c.text;
  }
}

// A price the file cannot tell from no price: not zero, but 0 ten-thousandths.
TEST(PriceNumbers, PricesThatRoundToZero) {
  struct Case {
    const char* text;
    bool decimal_comma;
    bool rounds_to_zero;
  };
  const Case cases[] = {
      {"0.00001", false, true}, {"$0.00004", false, true}, {"0,00001", true, true},
      {"0.00005", false, false}, {"0", false, false}, {"0.0000", false, false},
      {"12.5", false, false}, {"abc", false, false},
  };
  // "0" and "0.0000" are true zeros and "abc" is no number, so all three must give false.
  for (const Case& c : cases) EXPECT_EQ(price_rounds_to_zero(c.text, c.decimal_comma), c.rounds_to_zero) << c.text;
}

TEST(PriceNumbers, VolumesWithSeparatorsAndSuffixes) {
  struct Case {
    const char* text;
    int64_t shares;  // -1: refused
  };
  // "1.25m" is 1 followed by the digits 250000; "0.0000001M" is a tenth of a share, allowed
  // because of the suffix and rounded down to 0.
  const Case cases[] = {{"1200", 1200},   {"1,200", 1200},    {"1200.00", 1200},  {"1200.5", -1},
                        {"12.5K", 12500}, {"1.25m", 1250000}, {"2B", 2000000000}, {"0.0000001M", 0},
                        {"K", -1},        {"1,20", -1},       {"-5", -1}};
  for (const Case& c : cases) {
    std::optional<uint64_t> shares = parse_volume(c.text, false);
    // Accepted volumes stay within 18 digits, so the cast to a signed type keeps their value.
    EXPECT_EQ(shares ? static_cast<int64_t>(*shares) : -1, c.shares) << c.text;
  }
  // With a decimal comma the points are group separators. A refusal would become 0 and fail the
  // comparison.
  EXPECT_EQ(parse_volume("1.500.000", true).value_or(0), 1500000u);
}

TEST(PriceNumbers, MissingValues) {
  for (const char* text : {"", "null", "NULL", "NaN", "n/a", "N/A", "-", "--"})
    EXPECT_TRUE(is_missing_value(text)) << text;
  // "0" is a real value and must not pass for a missing one.
  for (const char* text : {"0", "nil", "x"}) EXPECT_FALSE(is_missing_value(text)) << text;
}

}  // namespace
