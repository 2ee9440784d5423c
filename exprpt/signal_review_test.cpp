/*
 * These tests pin the building blocks of the review one by one: reading a price text, writing a
 * short date, working out the gain and following a signal through its days. The text tests set the
 * program-wide decimal_prices and date_order that they depend on. The signal tests shape a price
 * window with one_day_move first, then hand review_signal ratings from a table, so that turns and
 * ratings are chosen independently of each other.
 */
#include "exprpt/signal_review.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "exprpt/signal_test_support.h"
#include "lib/dates.h"
#include "lib/number_text.h"

namespace {

// A fraction may equal 1 but not exceed it: "1 1/1" is 2, while "5/4" is error 3 with value 0. A
// second number without a slash is dropped, as in "7 5", and "$1,2" shows a dollar sign and a
// comma being passed over.
TEST(ParsePriceText, ReadsWholeNumbersFractionsAndDecimals) {
  decimal_prices = 0;
  struct Case {
    const char* text;
    double value;
    int16_t error;
  } cases[] = {
      {"169 3/8", 169.375, 0},
      {"12", 12, 0},
      {"1/2", 0.5, 0},
      {"", 0, 0},
      {"106.10", 106.1, 0},
      {"3/0", 0, 2},
      {"5/4", 0, 3},
      {"1 1/1", 2, 0},
      {"12.5/", 0, 4},
      {"1.2.3", 0, 4},
      {"7 5", 7, 0},
      {"$1,2", 12, 0},
      {"0 1/0", 0, 2},
      // A leading blank ends the whole number at once: "3" and "1" then make
      // one numerator.
      {" 3 1/16", 0, 3},
  };
  for (const Case& c : cases) {
    // The start value -1 is no valid result, so a call that left error unset would fail here.
    int16_t error = -1;
    EXPECT_DOUBLE_EQ(parse_price_text(c.text, error), c.value) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

// Each price is a multiple of 1/16 and therefore exact in float and in double, which is why the
// values can be compared with plain equality.
TEST(ParsePriceText, ReadsBackWhatFormatPriceWrites) {
  decimal_prices = 0;
  for (float price : {0.0625f, 1.0f, 169.375f, 32767.9375f, 12.5f}) {
    char text[16];
    format_price(price, text);
    int16_t error = -1;
    EXPECT_EQ(parse_price_text(text, error), price) << text;
    EXPECT_EQ(error, 0);
  }
}

TEST(ParsePriceText, DecimalPricesUseTheDecimalConversion) {
  decimal_prices = 1;
  int16_t error = -1;
  EXPECT_DOUBLE_EQ(parse_price_text("106.10", error), 106.1);
  EXPECT_EQ(error, 0);
  // The decimal conversion stops at the blank, so the fraction is lost and 169 remains.
  EXPECT_DOUBLE_EQ(parse_price_text("169 3/8", error), 169);
  decimal_prices = 0;
}

TEST(ReviewDateText, MonthAndDayOnly) {
  std::strcpy(date_order, "MDY/");
  struct Case {
    int16_t day;
    const char* text;
  } cases[] = {
      {16251, "Jun 28"},
      {date_to_day(1990, 3, 5), "Mar 5"},
      {32767, "Sep 16"},
      {-32768, ""},  // year 1890: its short text does not read back
  };
  for (const Case& c : cases) {
    // "junk" makes the empty result meaningful: the function has to write the terminator itself.
    // Seven characters just hold "Jun 28" and its end.
    char text[7] = "junk";
    review_date_text(c.day, text);
    EXPECT_STREQ(text, c.text) << c.day;
  }
}

struct GainCase {
  const char* current;
  const char* reference;
  Signal signal;
  const char* text;  // nullptr: no gain
};

// A reference that reads as 0 gives no gain, whether it is empty or malformed like "3/0"; an empty
// current price reads as 0 too, but yields a full loss of 100 percent. The largest case is (32767
// - 1/16) / (1/16) x 100 = 52427100, far beyond 16 bits.
TEST(ReviewGain, RoundsHalfAwayFromZeroAndWritesEveryDigit) {
  const GainCase cases[] = {
      {"110", "100", up_signal, " 10"},
      {"90", "100", up_signal, "-10"},
      {"90", "100", down_signal, " 10"},   // a down signal whose price fell gains
      {"7 15/16", "8", up_signal, "-1"},   // -0.78125
      {"8 1/16", "8", up_signal, " 1"},    // +0.78125
      {"99 5/8", "100", up_signal, " 0"},  // -0.375 rounds to 0, shown without a sign
      {"300", "100", up_signal, " 200"},
      {"300", "100", down_signal, "-200"},
      {"32767", "1/16", up_signal, " 52427100"},
      {"", "100", up_signal, "-100"},   // no current close
      {"100", "", up_signal, nullptr},  // a reference without a close gives no gain
      {"100", "3/0", up_signal, nullptr},
  };
  for (const GainCase& c : cases) {
    double gain = 12345;
    const bool has_gain = review_gain(c.current, c.reference, c.signal, gain);
    ASSERT_EQ(has_gain, c.text != nullptr) << c.current << " " << c.reference;
    if (!has_gain) continue;
    char text[24];
    gain_text(gain, text);
    EXPECT_STREQ(text, c.text) << c.current << " " << c.reference;
  }
  double gain = -1;
  ASSERT_TRUE(review_gain("99 5/8", "100", up_signal, gain));
  // The loss of 0.375 percent is rounded before it is judged. Even if rounding leaves a negative
  // zero, that still compares as 0 or more.
  EXPECT_TRUE(gain >= 0);  // counts as effective
}

struct Reviewed {
  Signal signal;
  int16_t er, signal_day, confirmation_day;
};

// The price window must be set before the call. The table is captured by reference, so the days
// asked for are recorded in the caller's table.
Reviewed review(const RatingsTable& table, int16_t n = 10) {
  Reviewed r{};
  review_signal(n, r.signal, r.er, r.signal_day, r.confirmation_day,
                [&](int16_t d) { return table(d); });
  return r;
}

// 0.9749 on day 156 only equals the threshold and is passed over; 0.976 on day 158 starts the
// signal with ER 98 (97.6 + 0.5, cut). The higher 0.999 on day 160 has the same direction and
// moves neither the day nor the ER.
TEST(ReviewSignal, TheOldestDayAboveTheThresholdStartsTheSignal) {
  one_day_move(100, 100);  // no turn anywhere
  RatingsTable table({{156, {0.9749f, 0.1f}}, {158, {0.976f, 0.1f}}, {160, {0.999f, 0.1f}}});
  const Reviewed r = review(table);
  EXPECT_EQ(r.signal, up_signal);
  EXPECT_EQ(r.signal_day, 158);
  EXPECT_EQ(r.er, 98);
  EXPECT_EQ(r.confirmation_day, 0);
  EXPECT_EQ(table.asked.front(), 156);  // the ten days 156 ... 165
  EXPECT_EQ(table.asked.back(), 165);

  RatingsTable down({{157, {0.2f, 0.98f}}});
  EXPECT_EQ(review(down).signal, down_signal);
  EXPECT_EQ(review(RatingsTable({{155, {0.99f, 0.0f}}})).signal,
            no_signal);  // outside the ten days
  EXPECT_EQ(review(RatingsTable({{160, {0.99f, 0.0f}}}), 0).signal, no_signal);
}

TEST(ReviewSignal, ATurnInItsDirectionConfirms) {
  RatingsTable table({{157, {0.98f, 0.1f}}});
  one_day_move(159, 90);  // up turn on day 160
  Reviewed r = review(table);
  EXPECT_EQ(r.signal, up_signal);
  EXPECT_EQ(r.signal_day, 157);
  EXPECT_EQ(r.confirmation_day, 160);

  one_day_move(159, 110);  // a down turn does not confirm an up signal
  r = review(table);
  EXPECT_EQ(r.signal, up_signal);
  EXPECT_EQ(r.confirmation_day, 0);
}

TEST(ReviewSignal, TheOtherRatingReachingTheBestFlipsTheSignalToItsDay) {
  one_day_move(160, 110);  // down turn on day 161
  // The downside 0.985 on day 159 reaches the best so far, 0.98, so the signal turns down there,
  // and the down turn on day 161 then confirms it.
  Reviewed r = review(RatingsTable({{157, {0.98f, 0.1f}}, {159, {0.2f, 0.985f}}}));
  EXPECT_EQ(r.signal, down_signal);
  EXPECT_EQ(r.signal_day, 159);
  EXPECT_EQ(r.er, 99);
  EXPECT_EQ(r.confirmation_day, 161);

  // Both reach the best on one day: down first, then up again, which wins.
  r = review(RatingsTable({{157, {0.98f, 0.1f}}, {159, {0.99f, 0.99f}}}));
  // Equality is enough to flip: after the downside 0.99 has become the best, the upside 0.99 ties
  // with it and takes the signal back.
  EXPECT_EQ(r.signal, up_signal);
  EXPECT_EQ(r.signal_day, 159);
  EXPECT_EQ(r.er, 99);
}

// After the confirmation on day 160 one more day is examined, so the signal day 161 ends up later
// than the confirmation day. The upside 0.999 on day 162 no longer counts; it would have made the
// ER 100.
TEST(ReviewSignal, TheDayAfterTheConfirmationStillFlips) {
  one_day_move(159, 90);  // up turn on day 160
  const Reviewed r =
      review(RatingsTable({{157, {0.98f, 0.1f}}, {161, {0.1f, 0.99f}}, {162, {0.999f, 0.0f}}}));
  EXPECT_EQ(r.signal, down_signal);
  EXPECT_EQ(r.signal_day, 161);
  EXPECT_EQ(r.confirmation_day, 160);
  EXPECT_EQ(r.er, 99);
}

}  // namespace
