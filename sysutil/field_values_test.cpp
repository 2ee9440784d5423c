/*
 * Table-driven checks of the clamping and of the display text, each failure labelled with the
 * input text of its case.
 */
#include "sysutil/field_values.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FieldValuesTest, ClampToRange) {
  struct Case {
    const char* text;
    const char* max;
    const char* min;
    const char* after;
    double value;
  } cases[] = {
      {"9600", "2400", "300", "2400", 2400}, {"100", "2400", "300", "300", 300},
      {"1000", "2400", "300", "1000", 1000}, {"99999", "", "300", "99999", 99999},
      {"-5", "10", "", "-5", -5},           {"12.5", "12", "", "12", 12},
  };
  for (const Case& c : cases) {
    // The clamp rewrites its text, so each case works on a writable copy; eight bytes hold at most
    // seven characters and the terminator.
    char text[8];
    std::strcpy(text, c.text);
    EXPECT_EQ(clamp_to_range(c.max, c.min, text, sizeof text), c.value) << c.text;
    EXPECT_STREQ(text, c.after) << c.text;
  }
}

// Size 11 gives "1234567" ten columns, hence one leading space before nine characters; "-123456"
// in size 7 has only six columns, so it comes back without separators and uncut.
TEST(FieldValuesTest, FormatThousands) {
  struct Case {
    const char* text;
    int16_t size;
    const char* shown;
  } cases[] = {
      {"1234567", 11, " 1,234,567"}, {"-1234", 8, " -1,234"}, {"123", 5, " 123"},
      {"1234.56", 10, " 1,234.56"}, {"0", 4, "  0"},        {"0.00", 6, " 0.00"},
      {"007", 4, "  7"},            {"000", 4, "  0"},      {"-123456", 7, "-123456"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_thousands(c.text, c.size), c.shown) << c.text;
}

}  // namespace
