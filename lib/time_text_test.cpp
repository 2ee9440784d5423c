/*
 * Checks the time texts style by style, at the edges of the 12-hour clock and for arguments out of
 * range. format_now is checked against a clock set on the simulated PC.
 */
#include "lib/time_text.h"

#include <gtest/gtest.h>

#include "platform/pc_test_support.h"

namespace {

// The small minutes, seconds and hundredths show that parts are padded to two digits; hour 14
// tells the two clocks apart.
TEST(FormatTime, EveryStyleAt14050907) {
  const char* expected[] = {
      "1405",     "0205",     "140509",      "020509",      "14050907",    "02050907",
      "14:05",    "02:05",    "14:05:09",    "02:05:09",    "14:05:09:07", "02:05:09:07",
      "14:05:09.07", "02:05:09.07", "0205 PM", "020509 PM",  "02050907 PM", "02:05 PM",
      "02:05:09 PM", "02:05:09:07 PM", "02:05:09.07 PM"};
  for (int style = 1; style <= 21; ++style) {
    char buffer[24];
    ASSERT_EQ(format_time(buffer, 14, 5, 9, 7, int16_t(style)), 0);
    EXPECT_STREQ(buffer, expected[style - 1]) << style;
  }
}

TEST(FormatTime, NoonMidnightAndMarkers) {
  // Noon keeps 12 and takes PM, midnight shows 00 with AM, and 13 becomes 01 only in a 12-hour
  // style.
  struct Case {
    int16_t hours, minutes, style;
    const char* text;
  } cases[] = {
      {0, 30, 15, "0030 AM"},   {12, 0, 18, "12:00 PM"}, {11, 59, 18, "11:59 AM"},
      {12, 0, 8, "12:00"},      {13, 0, 8, "01:00"},     {13, 0, 7, "13:00"},
      {23, 59, 18, "11:59 PM"}, {0, 0, 2, "0000"},
  };
  for (const Case& c : cases) {
    char buffer[24];
    ASSERT_EQ(format_time(buffer, c.hours, c.minutes, 0, 0, c.style), 0);
    EXPECT_STREQ(buffer, c.text);
  }
  char buffer[24];
  format_time(buffer, 23, 59, 59, 99, 9);
  EXPECT_STREQ(buffer, "23:59:59");
}

TEST(FormatTime, RangeChecksLeaveTheBufferAlone) {
  // The last case has several bad values and must give -1, as the style is checked first.
  struct Case {
    int16_t hours, minutes, seconds, hundredths, style, result;
  } cases[] = {
      {12, 0, 0, 0, 0, -1},   {12, 0, 0, 0, 22, -1},  {24, 0, 0, 0, 9, -2}, {-1, 0, 0, 0, 9, -2},
      {12, 60, 0, 0, 9, -3},  {12, 0, 60, 0, 9, -4},  {12, 0, 0, 100, 9, -5},
      {24, 60, 60, 100, 0, -1},
  };
  for (const Case& c : cases) {
    char buffer[24] = "untouched";
    EXPECT_EQ(format_time(buffer, c.hours, c.minutes, c.seconds, c.hundredths, c.style), c.result);
    EXPECT_STREQ(buffer, "untouched");
  }
}

TEST(FormatNow, TakesTheDosTime) {
  test_pc_reset();
  // After 12 o'clock, so style 9 shows 14 and style 18 shows 02 with PM.
  test_pc_set_clock(2026, 12, 22, 14, 5, 9);
  char buffer[24] = "";
  EXPECT_EQ(format_now(buffer, 9), 0);
  EXPECT_STREQ(buffer, "14:05:09");
  EXPECT_EQ(format_now(buffer, 18), 0);
  EXPECT_STREQ(buffer, "02:05 PM");
}

}  // namespace
