// Three small securities whose indicator values and ratings were worked out
// by hand, from closed forms or from a plain double-precision model written
// here, never from the program's own output. Prices are in sixteenths.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>

#include "engine/analysis_state_test_support.h"
#include "engine/indicators.h"
#include "engine/rules.h"

namespace {

constexpr int last = 165;  // the latest day offset, slot 345
constexpr double sixteenth = 1.0 / 16.0;

struct Ratings {
  float up = 0, neutral = 0, down = 0;
  RuleIds ids{};
};

Ratings rate_latest_day() {
  Ratings r;
  evaluate_rules(last, r.up, r.neutral, r.down, r.ids);
  return r;
}

// The start ratings folded with `codes`, in double from the definition.
void expect_folded(const Ratings& r, std::initializer_list<int> codes) {
  double up = 0.33, neutral = 0.34, down = 0.33;
  for (int code : codes) {
    const double u = (code / 100) / 100.0, dn = (code % 100) / 100.0, n = 1.0 - u - dn;
    const double total = up * u + neutral * n + down * dn;
    up = up * u / total;
    neutral = neutral * n / total;
    down = down * dn / total;
  }
  EXPECT_NEAR(r.up, up, 1e-5);
  EXPECT_NEAR(r.neutral, neutral, 1e-5);
  EXPECT_NEAR(r.down, down, 1e-5);
}

class AnalysisFixture : public ::testing::Test {
 protected:
  void SetUp() override { clear_analysis_state(); }
};

// Close 20, high 21, low 19, 1000 shares every day. Everything is exact:
// the averages stay 20 with slope 0, which classify takes as phase 4; the
// close sits mid-range (location 0, stochastic 50); no close rises, so OBV
// stays 1000 and every money flow is negative (index 0), and the rsi has no
// up move (0). Only the phase rule fires: code 1750,
// T = 0.33 x 0.17 + 0.34 x 0.33 + 0.33 x 0.50 = 0.3333.
TEST_F(AnalysisFixture, FlatSecurity) {
  fill_window([](int) { return Bar{21, 19, 20, 1000}; });
  compute_indicators(0);
  EXPECT_EQ(indicators.fast_average[last], 20.0f);
  EXPECT_EQ(indicators.medium_average[last], 20.0f);
  EXPECT_EQ(indicators.slow_average[last], 20.0f);
  EXPECT_EQ(indicators.average_spread[last], 0.0f);
  EXPECT_EQ(indicators.trend_phase[last], 4);
  EXPECT_EQ(indicators.volume_average[345], 1000.0f);
  EXPECT_EQ(indicators.volume_accumulation[last], 0.0f);
  EXPECT_EQ(indicators.on_balance_volume[last], 1000.0f);
  EXPECT_EQ(indicators.obv_high[last], 1000.0f);
  EXPECT_EQ(indicators.obv_low[last], 1000.0f);
  EXPECT_EQ(indicators.volume_balance[last], 0.0f);
  EXPECT_EQ(indicators.stochastic[last], 50.0f);
  EXPECT_EQ(indicators.highest_high[last], 21.0f);
  EXPECT_EQ(indicators.lowest_low[last], 19.0f);
  EXPECT_EQ(indicators.money_flow_index[last], 0.0f);
  EXPECT_EQ(indicators.rsi[last], 0.0f);

  const Ratings r = rate_latest_day();
  EXPECT_EQ(r.ids, (RuleIds{154}));
  EXPECT_NEAR(r.up, 0.0561 / 0.3333, 1e-6);
  EXPECT_NEAR(r.neutral, 0.1122 / 0.3333, 1e-6);
  EXPECT_NEAR(r.down, 0.1650 / 0.3333, 1e-6);
}

// Close 10 + s/16 on slot s, high 2/16 above, low 1/16 below, 5000 shares.
Bar riser(int s) {
  const float close = static_cast<float>(10 + s * sixteenth);
  return Bar{static_cast<float>(close + 2 * sixteenth), static_cast<float>(close - sixteenth),
             close, 5000};
}

// An average of weight a over a ramp of step b that starts at the first
// value lags it by b (1 - a) / a (1 - (1 - a)^(s - 1)) on slot s.
double ramp_average(double weight, int s) {
  const double close = 10 + s * sixteenth;
  return close - sixteenth * (1 - weight) / weight * (1 - std::pow(1 - weight, s - 1));
}

// The riser. Closed forms for the averages; slope of the medium average
// about 20 ten-thousandths a day, changing by at most 1: phase 2 from slot 4
// on. Close location (1 - 2) / 3 = -1/3. Every close rises by 5000 shares:
// OBV 1000 + 5 d, its low held at d = 20 (1100); 21 days of 5 against
// 1 + 21 x 5000 shares give the volume balance. The stochastic's low is 21
// slots old on odd slots: slot 345 uses low[324], (22/16) / (24/16). No
// money flow or close falls: both indices 0.
// Rules: phase 2 (2533), 21-day high with accumulation below 0 (390), the
// spread falling (it shrinks as the ramp's lags stay fixed) (1070).
TEST_F(AnalysisFixture, SteadyRiser) {
  fill_window(riser);
  compute_indicators(0);
  const double fast = ramp_average(0.18, 345);
  const double medium = ramp_average(0.0725, 345);
  const double slow = ramp_average(0.04, 345);
  EXPECT_NEAR(indicators.fast_average[last], fast, 1e-3);
  EXPECT_NEAR(indicators.medium_average[last], medium, 1e-3);
  EXPECT_NEAR(indicators.slow_average[last], slow, 1e-3);
  EXPECT_NEAR(indicators.average_spread[last], (fast / slow - 1) * 100, 1e-3);
  for (int d = 0; d <= last; ++d) ASSERT_EQ(indicators.trend_phase[d], 2) << d;
  EXPECT_EQ(indicators.volume_average[345], 5000.0f);
  EXPECT_NEAR(indicators.volume_accumulation[last], -100.0 / 3, 1e-3);
  EXPECT_EQ(indicators.on_balance_volume[last], 1825.0f);
  EXPECT_EQ(indicators.obv_high[last], 1825.0f);
  EXPECT_EQ(indicators.obv_low[last], 1100.0f);
  EXPECT_NEAR(indicators.volume_balance[last], 105.0 * 1000 / 105001 * 100, 1e-3);
  EXPECT_NEAR(indicators.volume_balance[5], 25.0 * 1000 / 25001 * 100, 1e-3);
  EXPECT_NEAR(indicators.stochastic[last], 22.0 / 24 * 100, 1e-3);
  EXPECT_NEAR(indicators.stochastic[last - 1], 21.0 / 23 * 100,
              1e-3);  // slot 344 uses low[324] too
  EXPECT_EQ(indicators.highest_high[last], riser(345).high);
  EXPECT_EQ(indicators.lowest_low[last], riser(180).low);
  EXPECT_EQ(indicators.money_flow_index[last], 0.0f);
  EXPECT_EQ(indicators.rsi[last], 0.0f);

  const Ratings r = rate_latest_day();
  EXPECT_EQ(r.ids, (RuleIds{152, 0, 0, 0, 0, 0, 0, 0, 172, 0, 0, 0, 0, 180, 0}));
  expect_folded(r, {2533, 390, 1070});
}

// The riser up to slot 342, then three falling days to 30.5, 29.5 and 28.5,
// below every close of the 20 days before; high 4/16 above and low 12/16
// below the close (location +1/2), 5000 shares.
Bar reversal(int s) {
  const double close = s == 343 ? 30.5 : s == 344 ? 29.5 : s == 345 ? 28.5 : 10 + s * sixteenth;
  return Bar{static_cast<float>(close + 4 * sixteenth), static_cast<float>(close - 12 * sixteenth),
             static_cast<float>(close), 5000};
}

// The three averages and the medium slope, as a spreadsheet would: one row
// per slot from slot 1.
struct Averages {
  double fast, medium, slow;
  int slope;
};
Averages reversal_averages(int up_to_slot) {
  Averages a{reversal(1).close, reversal(1).close, reversal(1).close, 0};
  for (int s = 1; s <= up_to_slot; ++s) {
    const double c = reversal(s).close;
    const double medium = 0.9275 * a.medium + 0.0725 * c;
    a.slope = static_cast<int>(std::trunc((medium - a.medium) / medium * 10000));
    a = {0.82 * a.fast + 0.18 * c, medium, 0.96 * a.slow + 0.04 * c, a.slope};
  }
  return a;
}

// The reversal. Slopes of the medium average on slots 342 ... 345: 20, -1,
// -25, -47, so phases 2, 4 (change -21 below the slope), 5, 5. The spread
// falls on each of the three days but stays above 0. OBV 1810 at the top,
// then 5 lower each day; its 21-day low is 20 days back (1725). The
// stochastic's high is slot 342's 31 10/16; its low falls to the day's low:
// (28.5 - 27.75) / (31.625 - 27.75). The rsi: up settled at 1/16, down
// 0.25 x 0.875 = 0.21875, then 0.25 + 0.75 x down twice. The money flow
// index (11 days of (high + low + close) / 3 x volume) is 0, 0, then peaks
// above 70 and turns: a top, t held at 30, code 293.
// Rules: phase 5 (3325), 21-day low not confirmed by OBV (9003), against
// accumulation (9003) and against the spread (9003), the spread falling
// (1070), the money flow top (293).
TEST_F(AnalysisFixture, ReversalAfterARise) {
  fill_window(reversal);
  compute_indicators(0);
  const Averages a = reversal_averages(345);
  EXPECT_NEAR(indicators.fast_average[last], a.fast, 1e-3);
  EXPECT_NEAR(indicators.medium_average[last], a.medium, 1e-3);
  EXPECT_NEAR(indicators.slow_average[last], a.slow, 1e-3);
  EXPECT_NEAR(indicators.average_spread[last], (a.fast / a.slow - 1) * 100, 1e-3);
  EXPECT_EQ(reversal_averages(342).slope, 20);
  EXPECT_EQ(reversal_averages(343).slope, -1);
  EXPECT_EQ(reversal_averages(344).slope, -25);
  EXPECT_EQ(a.slope, -47);
  EXPECT_EQ(indicators.trend_phase[last - 3], 2);
  EXPECT_EQ(indicators.trend_phase[last - 2], 4);
  EXPECT_EQ(indicators.trend_phase[last - 1], 5);
  EXPECT_EQ(indicators.trend_phase[last], 5);
  EXPECT_GT(indicators.average_spread[last - 2], indicators.average_spread[last - 1]);
  EXPECT_GT(indicators.average_spread[last - 1], indicators.average_spread[last]);
  EXPECT_GT(indicators.average_spread[last], 0.0f);

  EXPECT_NEAR(indicators.volume_accumulation[last], 50.0, 1e-3);
  EXPECT_EQ(indicators.on_balance_volume[last - 3], 1810.0f);
  EXPECT_EQ(indicators.on_balance_volume[last], 1795.0f);
  EXPECT_EQ(indicators.obv_high[last], 1810.0f);
  EXPECT_EQ(indicators.obv_low[last], 1100.0f);
  EXPECT_NEAR(indicators.volume_balance[last], (18 * 5.0 - 3 * 5.0) * 1000 / 105001 * 100, 1e-3);
  EXPECT_NEAR(indicators.stochastic[last], 0.75 / 3.875 * 100, 1e-3);
  EXPECT_NEAR(indicators.stochastic[last - 1], 0.75 / 2.875 * 100, 1e-3);
  EXPECT_NEAR(indicators.stochastic[last - 2], 1.125 / 2.25 * 100, 1e-3);  // low[322] still in use
  EXPECT_EQ(indicators.highest_high[last], 31.625f);
  EXPECT_EQ(indicators.lowest_low[last], 20.5f);

  const double down = 0.25 + 0.75 * (0.25 + 0.75 * 0.21875);
  EXPECT_NEAR(indicators.rsi[last], 100 - 100 / (1 + 0.0625 / down), 1e-3);

  for (int d : {last - 4, last - 3}) EXPECT_EQ(indicators.money_flow_index[d], 0.0f) << d;
  for (int d = last - 2; d <= last; ++d) {
    double rising = 0, falling = 0;
    for (int j = d + 180 - 10; j <= d + 180; ++j) {
      const Bar b = reversal(j);
      const double flow = (double{b.high} + b.low + b.close) / 3 * b.volume;
      (b.close > reversal(j - 1).close ? rising : falling) += flow;
    }
    EXPECT_NEAR(indicators.money_flow_index[d], 100 - 100 / (1 + rising / falling), 1e-3) << d;
  }
  EXPECT_GT(indicators.money_flow_index[last - 2], 80.0f);

  const Ratings r = rate_latest_day();
  EXPECT_EQ(r.ids, (RuleIds{155, 0, 0, 0, 0, 0, 167, 0, 171, 173, 0, 0, 0, 180, 181}));
  expect_folded(r, {3325, 9003, 9003, 9003, 1070, 293});
}

}  // namespace
