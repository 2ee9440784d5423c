#include "engine/indicators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/analysis_state_test_support.h"

namespace {

constexpr int first_slot = PriceWindow::first_offset_slot;

class IndicatorsTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_analysis_state(); }
};

TEST(Classify, FollowsTheSlopeTableAndThePreviousPhase) {
  struct Case {
    int16_t slope;
    int32_t change;
    int16_t previous;
    int16_t phase;
  };
  const Case cases[] = {
      // slope rising or flat
      {10, 20, 4, 1},   // change above the slope
      {10, 10, 1, 2},   // 0 < change <= slope
      {10, -2, 1, 2},   // a drop below 0.3 x slope
      {10, -5, 1, 3},   // 0.3 x slope <= drop < slope
      {10, -10, 1, 4},  // drop of the whole slope
      {0, 0, 1, 4},     // flat: the drop of 0 is the whole slope
      // slope falling
      {-10, -11, 1, 4},  // change below the slope
      {-10, -3, 5, 5},   // slope <= change < 0
      {-10, 4, 6, 6},    // 0 <= change < -slope
      {-10, 10, 4, 1},   // change of the whole slope
      // the previous phase settles the turns
      {10, 5, 4, 6},
      {10, 5, 5, 6},
      {10, 5, 6, 1},
      {10, -5, 4, 5},
      {10, -5, 6, 4},
      {-10, -3, 1, 4},
      {-10, -3, 2, 4},
      {-10, -3, 3, 4},
      {-10, 4, 1, 2},
      {-10, 4, 2, 2},
      {-10, 4, 3, 1},
      {-10, 4, 5, 6},
  };
  for (const Case& c : cases)
    EXPECT_EQ(classify(c.slope, c.change, c.previous), c.phase)
        << "classify(" << c.slope << ", " << c.change << ", " << c.previous << ")";
}

// The raw phase row by row as the slope table reads, then the turns the
// previous phase settles; classify must agree at every boundary of both.
int16_t phase_by_the_tables(int32_t v, int32_t change, int16_t previous) {
  int16_t r = 0;
  if (v >= 0) {
    if (change > v) r = 1;
    else if (change > 0) r = 2;
    else if (-change < 0.3 * v) r = 2;
    else if (-change < v) r = 3;
    else r = 4;
  } else {
    if (change < v) r = 4;
    else if (change < 0) r = 5;
    else if (change < -v) r = 6;
    else r = 1;
  }
  const bool after_a_fall = previous == 4 || previous == 5;
  if (r == 2 && after_a_fall) return 6;
  if (r == 2 && previous == 6) return 1;
  if (r == 3 && after_a_fall) return 5;
  if (r == 3 && previous == 6) return 4;
  if (r == 5 && previous >= 1 && previous <= 3) return 4;
  if (r == 6 && (previous == 1 || previous == 2)) return 2;
  if (r == 6 && previous == 3) return 1;
  return r;
}

TEST(Classify, AgreesWithTheTablesAtTheThresholdsOfEverySlope) {
  for (int32_t v = -32768; v <= 32767; ++v) {
    const int32_t near_a_third = static_cast<int32_t>(std::floor(-0.3 * v));
    for (int32_t c : {near_a_third - 1, near_a_third, near_a_third + 1, v - 1, v, v + 1, -v - 1,
                      -v, -v + 1, -1, 0, 1}) {
      const auto slope = static_cast<int16_t>(v);
      ASSERT_EQ(classify(slope, c, 1), phase_by_the_tables(slope, c, 1))
          << "classify(" << v << ", " << c << ", 1)";
    }
  }
}

TEST(Classify, AgreesWithTheTablesOverAGridOfSlopesAndChanges) {
  const int16_t slopes[] = {-32768, -1000, -41, -40, -11, -10, -9, -3, -1, 0,
                            1,      3,     9,   10,  11,  40,  41, 1000, 32767};
  for (int16_t v : slopes) {
    for (int32_t change = -300; change <= 300; ++change) {
      // Every change near the slope's thresholds, and the extremes a 16-bit
      // slope can move by.
      for (int32_t c : {change, change + v, change - v, -change + static_cast<int32_t>(v) * 3 / 10,
                        v - 32767 + change % 5, v + 32768 + change % 5}) {
        for (int16_t previous = 0; previous <= 7; ++previous) {
          ASSERT_EQ(classify(v, c, previous), phase_by_the_tables(v, c, previous))
              << "classify(" << v << ", " << c << ", " << previous << ")";
        }
      }
    }
  }
}

TEST(TrendSlope, UsesTheSumOfSquaresAsDenominator) {
  const float values[] = {1, 2, 3, 4, 5};
  EXPECT_DOUBLE_EQ(trend_slope(5, 4, values), 50.0 / 55.0);
  // Only x = 4, 5 reach the series: Sy = 1 + 2, Sxy = 4 + 10.
  EXPECT_DOUBLE_EQ(trend_slope(5, 1, values), (5 * 14.0 - 15 * 3.0) / 55.0);
  EXPECT_DOUBLE_EQ(trend_slope(0, 4, values), 0.0);
}

TEST(Extremes, TiesCountAndTheLookBackStopsAtTheStart) {
  const float values[] = {5, 3, 5, 4, 1, 9};
  EXPECT_EQ(is_highest(values, 21, 2), 1);  // ties with slot 0
  EXPECT_EQ(is_highest(values, 2, 3), 0);
  EXPECT_EQ(is_highest(values, 21, 5), 1);
  EXPECT_EQ(is_lowest(values, 21, 4), 1);
  EXPECT_EQ(is_lowest(values, 2, 2), 0);
  EXPECT_EQ(is_lowest(values, 3, 3), 0);
  EXPECT_EQ(is_highest(values, 21, 0), 1);
  EXPECT_EQ(is_lowest(values, 21, 6), 0);  // outside the series
  EXPECT_EQ(is_highest(values, 21, -1), 0);
}

TEST_F(IndicatorsTest, AveragesStartFromSlotOneAndPhaseOne) {
  fill_window([](int s) { return Bar{21, 19, s == 0 ? 1000.0f : 20.0f, 1000}; });
  compute_indicators(1);
  for (int d = 0; d < series_days; ++d) {
    ASSERT_EQ(indicators.fast_average[d], 20.0f) << d;
    ASSERT_EQ(indicators.medium_average[d], 20.0f) << d;
    ASSERT_EQ(indicators.slow_average[d], 20.0f) << d;
    ASSERT_EQ(indicators.average_spread[d], 0.0f) << d;
    ASSERT_EQ(indicators.trend_phase[d], 4) << d;  // classify(0, 0, 1) on every slot
  }
}

// The leading pass stores the close of the slot after each empty slot: only
// the last empty offset holds the first close.
TEST_F(IndicatorsTest, HistoryStartingAtSlot300) {
  fill_window([](int s) {
    if (s < 300) return Bar{0, 0, 0, 0};
    const float close = 40.0f + (s - 300) / 8.0f;
    return Bar{close + 0.5f, close - 0.5f, close, 2000};
  });
  compute_indicators(0);
  for (int d = 0; d < 119; ++d) {
    ASSERT_EQ(indicators.fast_average[d], 0.0f) << d;
    ASSERT_EQ(indicators.medium_average[d], 0.0f) << d;
    ASSERT_EQ(indicators.slow_average[d], 0.0f) << d;
  }
  for (int d = 0; d < 120; ++d) {
    ASSERT_EQ(indicators.average_spread[d], 0.0f) << d;
    ASSERT_EQ(indicators.trend_phase[d], 1) << d;
    ASSERT_EQ(indicators.volume_accumulation[d], 0.0f) << d;
    ASSERT_EQ(indicators.on_balance_volume[d], 1000.0f) << d;
    ASSERT_EQ(indicators.stochastic[d], 0.0f) << d;
  }
  EXPECT_EQ(indicators.fast_average[119], 40.0f);
  EXPECT_EQ(indicators.slow_average[119], 40.0f);
  EXPECT_EQ(indicators.fast_average[120], 40.0f);
  EXPECT_EQ(indicators.trend_phase[120], 4);  // a slope of 0 after phase 1
  // The first close of the history follows a close of 0.
  EXPECT_EQ(indicators.on_balance_volume[120], 1002.0f);
  // The lowest low starts from the empty slot 180 and no low falls below 0.
  EXPECT_EQ(indicators.lowest_low[165], 0.0f);
  EXPECT_EQ(indicators.highest_high[165], price_window.high[345]);
  for (int d = 0; d < series_days; ++d) {
    ASSERT_TRUE(std::isfinite(indicators.average_spread[d])) << d;
    ASSERT_TRUE(std::isfinite(indicators.money_flow_index[d])) << d;
    ASSERT_TRUE(std::isfinite(indicators.rsi[d])) << d;
  }
}

// An empty slot inside the history (a record of spaces) keeps the averages:
// the offset repeats the day before and the next day goes on from there,
// whatever security was computed before.
TEST_F(IndicatorsTest, EmptySlotInsideTheHistoryKeepsTheAverages) {
  auto security = [](int s) {
    if (s == 250) return Bar{0, 0, 0, 0};
    const float close = 30.0f + static_cast<float>(s % 9);
    return Bar{close + 1, close - 1, close, 3000};
  };
  fill_window([](int s) { return Bar{90, 70, 80.0f + s % 5, 9000}; });
  compute_indicators(0);
  fill_window(security);
  compute_indicators(0);
  const DaySeries medium_after_other = indicators.medium_average;
  const auto phase_after_other = indicators.trend_phase;
  const DaySeries spread_after_other = indicators.average_spread;

  clear_analysis_state();
  fill_window(security);
  compute_indicators(0);
  EXPECT_EQ(indicators.medium_average, medium_after_other);
  EXPECT_EQ(indicators.trend_phase, phase_after_other);
  EXPECT_EQ(indicators.average_spread, spread_after_other);

  const int d = 250 - first_slot;
  EXPECT_EQ(indicators.fast_average[d], indicators.fast_average[d - 1]);
  EXPECT_EQ(indicators.medium_average[d], indicators.medium_average[d - 1]);
  EXPECT_EQ(indicators.slow_average[d], indicators.slow_average[d - 1]);
  EXPECT_EQ(indicators.average_spread[d], indicators.average_spread[d - 1]);
  EXPECT_EQ(indicators.trend_phase[d], indicators.trend_phase[d - 1]);
  const double close = price_window.close[251];
  EXPECT_EQ(indicators.fast_average[d + 1],
            static_cast<float>(0.82 * indicators.fast_average[d - 1] + 0.18 * close));
}

TEST_F(IndicatorsTest, StagesAreIndependent) {
  fill_window([](int s) { return Bar{12, 10, 11.0f + s % 3, 500 + s}; });
  indicators.volume_accumulation.fill(-7.0f);
  indicators.rsi.fill(-7.0f);
  compute_indicators(1);
  EXPECT_EQ(indicators.volume_accumulation[100], -7.0f);
  EXPECT_EQ(indicators.rsi[100], -7.0f);
  EXPECT_NE(indicators.fast_average[100], 0.0f);

  indicators.fast_average.fill(-7.0f);
  indicators.trend_phase.fill(-7);
  compute_indicators(2);
  EXPECT_EQ(indicators.fast_average[100], -7.0f);
  EXPECT_EQ(indicators.trend_phase[100], -7);
  EXPECT_NE(indicators.rsi[100], -7.0f);
}

// An unchanged close decays the falling average of the rsi.
TEST_F(IndicatorsTest, EqualCloseDecaysDownForRsi) {
  fill_window([](int s) {
    const float close = s <= 179 ? 10.0f : s == 180 ? 11.0f : 10.0f;
    return Bar{close, close, close, 100};
  });
  compute_indicators(2);
  EXPECT_EQ(indicators.rsi[0], 0.0f);          // up 0.25, down 0
  EXPECT_NEAR(indicators.rsi[1], 50.0, 1e-4);  // up 0.25, down 0.25
  // up 0.25, down 0.1875: 100 - 100 / (1 + 4 / 3)
  EXPECT_NEAR(indicators.rsi[2], 100.0 - 100.0 / (1.0 + 0.25 / 0.1875), 1e-4);
}

TEST_F(IndicatorsTest, RsiIsZeroWhileNoCloseFellOrStood) {
  fill_window([](int s) {
    const float close = 10.0f + s / 16.0f;
    return Bar{close, close, close, 100};
  });
  compute_indicators(2);
  for (int d = 0; d < series_days; ++d) ASSERT_EQ(indicators.rsi[d], 0.0f) << d;
}

// In the window of slot 345 (slots 335 ... 345) every close rises except
// slot 340, which repeats slot 339 and so counts as negative flow.
TEST_F(IndicatorsTest, EqualCloseIsNegativeFlowForMoneyFlow) {
  fill_window([](int s) {
    const float close = s == 340 ? 339.0f : static_cast<float>(s);
    return Bar{close, close, close, 1000};
  });
  compute_indicators(2);
  const double positive = (335 + 336 + 337 + 338 + 339 + 341 + 342 + 343 + 344 + 345) * 1000.0;
  const double negative = 339 * 1000.0;
  EXPECT_NEAR(indicators.money_flow_index[165], 100.0 - 100.0 / (1.0 + positive / negative), 1e-3);
  // A window whose closes all rose gives 0.
  EXPECT_EQ(indicators.money_flow_index[159], 0.0f);
  EXPECT_GT(indicators.money_flow_index[160], 0.0f);  // slot 340 enters
}

TEST_F(IndicatorsTest, EqualCloseIsNoMoveForOnBalanceVolume) {
  fill_window([](int s) {
    const float close = s <= 190 ? static_cast<float>(s) : s == 191 ? 190.0f : 100.0f;
    return Bar{close, close, close, 4000};
  });
  compute_indicators(2);
  EXPECT_EQ(indicators.on_balance_volume[9], 1000.0f + 9 * 4.0f);
  EXPECT_EQ(indicators.on_balance_volume[10], indicators.on_balance_volume[9] + 4.0f);
  EXPECT_EQ(indicators.on_balance_volume[11], indicators.on_balance_volume[10]);  // 190 again
  EXPECT_EQ(indicators.on_balance_volume[12], indicators.on_balance_volume[11] - 4.0f);
}

// The day's close location weight leaves the 21-day sums 21 days later.
TEST_F(IndicatorsTest, AccumulationWindowIs21Days) {
  fill_window([](int s) { return Bar{21, 19, s == 190 ? 21.0f : 20.0f, 1000}; });
  compute_indicators(2);
  EXPECT_EQ(indicators.volume_accumulation[9], 0.0f);
  EXPECT_NEAR(indicators.volume_accumulation[10], 1000.0 / 11000.0 * 100.0, 1e-4);
  EXPECT_NEAR(indicators.volume_accumulation[30], 1000.0 / 21000.0 * 100.0, 1e-4);
  EXPECT_EQ(indicators.volume_accumulation[31], 0.0f);
}

// Terms of an expression stay in double until the value is stored: the
// close location k of the money flow m = k x volume, the rsi's change, the
// money flow of each slot and the ratio R of both indexes. Each window below
// gives another float when such a term is rounded to float first; the value
// in each comment is that single-precision result.
TEST_F(IndicatorsTest, CloseLocationIsATermOfTheMoneyFlow) {
  // k = (1 - 2) / 3; m[0] = k x 1000001 is -333333.65625 as a float, but
  // -333333.6875 from the float nearest -1/3.
  fill_window([](int s) { return s == first_slot ? Bar{10, 7, 8, 1000001} : Bar{0, 0, 0, 0}; });
  compute_indicators(2);
  EXPECT_EQ(indicators.volume_accumulation[0], -33.33333206176758f);  // not -33.333335876464844
}

TEST_F(IndicatorsTest, RsiChangeAndRatioAreTerms) {
  const float closes[] = {17.0795f, 61.8486f, 131.4043f, 61.2728f};  // slots 179 ... 182
  fill_window([&](int s) {
    const float close = s >= 179 && s <= 182 ? closes[s - 179] : 61.2728f;
    return Bar{close, close, close, 1000};
  });
  compute_indicators(2);
  EXPECT_EQ(indicators.rsi[2], 59.52333450317383f);  // not 59.52333068847656
}

TEST_F(IndicatorsTest, MoneyFlowAndRatioAreTerms) {
  // Slots alternate between two closes and volumes; day offset 0 sums slots
  // 170 ... 180.
  fill_window([](int s) {
    return s % 2 == 1 ? Bar{27.7891f, 27.7891f, 27.7891f, 3186138}
                      : Bar{17.5466f, 17.5466f, 17.5466f, 12972868};
  });
  compute_indicators(2);
  // 24.479124069213867 with the flows rounded, 24.4791259765625 with the
  // ratio rounded too.
  EXPECT_EQ(indicators.money_flow_index[0], 24.479122161865234f);
}

// A high stays the stochastic's highest until it is 22 slots old.
TEST_F(IndicatorsTest, StochasticExtremeStaysUntil22SlotsOld) {
  fill_window([](int s) { return Bar{s == 200 ? 50.0f : 20.0f, 19, 19.5f, 1000}; });
  compute_indicators(2);
  EXPECT_NEAR(indicators.stochastic[41], 0.5 / 31.0 * 100.0, 1e-4);  // slot 221
  EXPECT_NEAR(indicators.stochastic[42], 0.5 / 1.0 * 100.0, 1e-4);   // slot 222 rescans 202 ... 222
}

TEST_F(IndicatorsTest, ObvExtremesRunFromDayOffset20) {
  // Up on even slots, down on odd slots, but the volume grows.
  fill_window([](int s) {
    const float close = s % 2 == 0 ? 12.0f : 10.0f;
    return Bar{close, close, close, 1000 * (s - 170)};
  });
  compute_indicators(2);
  for (int k = 1; k <= 20; ++k) {
    ASSERT_EQ(indicators.obv_high[k], indicators.on_balance_volume[k]) << k;
    ASSERT_EQ(indicators.obv_low[k], indicators.on_balance_volume[k]) << k;
  }
  float high = indicators.on_balance_volume[20];
  float low = indicators.on_balance_volume[20];
  for (int k = 21; k < series_days; ++k) {
    high = std::max(high, indicators.on_balance_volume[k]);
    low = std::min(low, indicators.on_balance_volume[k]);
    ASSERT_EQ(indicators.obv_high[k], high) << k;
    ASSERT_EQ(indicators.obv_low[k], low) << k;
  }
}

}  // namespace
