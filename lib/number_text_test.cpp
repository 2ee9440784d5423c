/*
 * Compares the exact texts of the integer and price functions, mostly through tables of values,
 * and bounds the length for floats outside the 32-bit range. The tests share the program-wide
 * decimal_prices: the sixteenths cases rely on it being 0, so the test that sets it puts it back.
 */
#include "lib/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

TEST(DecimalDigits, DigitsAndSeparator) {
  char buffer[16];
  EXPECT_STREQ(decimal_digits(90, buffer, 0, '/'), "90");
  EXPECT_STREQ(decimal_digits(7, buffer, 1, '/'), "7/");
  EXPECT_STREQ(decimal_digits(0, buffer, 0, '/'), "0");
  EXPECT_STREQ(decimal_digits(32767, buffer, 1, '-'), "32767-");
  EXPECT_STREQ(decimal_digits(5, buffer, 2, '/'), "5");  // only the flag 1 appends
}

TEST(TwoDigitText, LeadingZeroBelowTen) {
  char buffer[16];
  EXPECT_STREQ(two_digit_text(5, buffer, 1, '/'), "05/");
  EXPECT_STREQ(two_digit_text(0, buffer, 0, '/'), "00");
  EXPECT_STREQ(two_digit_text(12, buffer, 0, '/'), "12");
  EXPECT_STREQ(two_digit_text(101, buffer, 0, '/'), "101");
}

TEST(IntText, FitsOrLeavesTheBuffer) {
  // The known content shows that a refused call writes nothing.
  char buffer[16] = "xyz";
  EXPECT_EQ(int_text(buffer, 12345, 4), 0);
  EXPECT_STREQ(buffer, "xyz");
  // The minus sign counts towards the length, so -123 needs 4 characters.
  EXPECT_EQ(int_text(buffer, -123, 3), 0);
  EXPECT_STREQ(buffer, "xyz");
  EXPECT_EQ(int_text(buffer, -123, 4), 4);
  EXPECT_STREQ(buffer, "-123");
  EXPECT_EQ(int_text(buffer, 0, 1), 1);
  EXPECT_STREQ(buffer, "0");
}

TEST(FormatPrice, Sixteenths) {
  struct Case {
    float price;
    const char* text;
  } cases[] = {
      {169.375f, "169 3/8"}, {166.625f, "166 5/8"}, {0.0625f, "1/16"}, {0.0f, ""},
      {94.75f, "94 3/4"},    {0.5f, "1/2"},         {12.0f, "12"},     {12.03f, "12"},
      {-3.5f, "-3"},         {-0.5f, ""},           {7.9375f, "7 15/16"},
  };
  for (const Case& c : cases) {
    // Prices such as 0 and -0.5 must give an empty text, and the old content would show if the
    // terminating zero were not written.
    char buffer[24] = "junk";
    format_price(c.price, buffer);
    EXPECT_STREQ(buffer, c.text) << c.price;
  }
}

TEST(FormatPrice, DecimalWhenTheFlagIsSet) {
  decimal_prices = 1;
  char buffer[24];
  format_price(169.375f, buffer);
  EXPECT_STREQ(buffer, "169.38");
  // EXPECT_STREQ does not end the test when it fails, so the flag goes back to 0 either way.
  decimal_prices = 0;
}

TEST(FormatDecimal, TwoDecimals) {
  // 0.995 and 99.999 reach 100 cents and carry; -0.001 keeps its sign although its digits are all
  // zero.
  struct Case {
    float value;
    const char* text;
  } cases[] = {
      {106.1f, "106.10"}, {72.24f, "72.24"},  {99.999f, "100.00"}, {-2.5f, "-2.50"},
      {0.001f, "0.00"},   {-0.001f, "-0.00"}, {105.96f, "105.96"}, {0.995f, "1.00"},
      {3.07f, "3.07"},    {0.0f, "0.00"},
  };
  for (const Case& c : cases) {
    char buffer[24];
    format_decimal(c.value, buffer);
    EXPECT_STREQ(buffer, c.text) << c.value;
  }
}

TEST(FormatPriceAndDecimal, ValuesBeyondThirtyTwoBitsStayBounded) {
  // 2147483648 is the first float above the 32-bit range, so it takes the path without a fraction.
  const float values[] = {1e30f, -1e30f, std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN(), 2147483648.0f};
  for (float value : values) {
    char buffer[24];
    format_price(value, buffer);
    // 15 characters and the terminating zero fill the 16 that the functions ask for.
    EXPECT_LE(std::strlen(buffer), 15u) << value;
    format_decimal(value, buffer);
    EXPECT_LE(std::strlen(buffer), 15u) << value;
  }
  char buffer[24];
  format_decimal(1e30f, buffer);
  EXPECT_STREQ(buffer, "2147483647.00");
  format_price(std::numeric_limits<float>::quiet_NaN(), buffer);
  EXPECT_STREQ(buffer, "");
}

}  // namespace
