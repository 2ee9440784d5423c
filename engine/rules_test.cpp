#include "engine/rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "engine/analysis_state_test_support.h"
#include "engine/indicators.h"

namespace {

// The day the rule tests look at, and its slot.
constexpr int d = 100;
constexpr int s = d + PriceWindow::first_offset_slot;

struct Evaluation {
  float up = 0;
  float neutral = 0;
  float down = 0;
  RuleIds ids{};
};

Evaluation evaluate(int16_t day) {
  Evaluation e;
  evaluate_rules(day, e.up, e.neutral, e.down, e.ids);
  return e;
}

// The ratings after folding `codes` into the start values, worked in double
// straight from the definition.
struct Expected {
  double up, neutral, down;
};
Expected fold(std::initializer_list<int> codes) {
  Expected r{0.33, 0.34, 0.33};
  for (int code : codes) {
    const double u = (code / 100) / 100.0, dn = (code % 100) / 100.0, n = 1.0 - u - dn;
    const double total = r.up * u + r.neutral * n + r.down * dn;
    r = {r.up * u / total, r.neutral * n / total, r.down * dn / total};
  }
  return r;
}

void expect_ratings(const Evaluation& e, const Expected& x) {
  EXPECT_NEAR(e.up, x.up, 1e-6);
  EXPECT_NEAR(e.neutral, x.neutral, 1e-6);
  EXPECT_NEAR(e.down, x.down, 1e-6);
}

// Starts from an all-zero window and series: on it every rule but the trend
// phase rule is silent.
class RulesTest : public ::testing::Test {
 protected:
  void SetUp() override { clear_analysis_state(); }

  // Closes of the 21 slots up to s: 20 times `before`, then `today`.
  static void closes(float before, float today) {
    for (int j = s - 20; j < s; ++j) price_window.close[j] = before;
    price_window.close[s] = today;
  }
};

TEST_F(RulesTest, NothingFiresWithoutAPhase) {
  const Evaluation e = evaluate(d);
  EXPECT_EQ(e.ids, (RuleIds{150}));
  EXPECT_EQ(e.up, 0.33f);
  EXPECT_EQ(e.neutral, 0.34f);
  EXPECT_EQ(e.down, 0.33f);
}

TEST_F(RulesTest, DayOffsetsBeforeFourAndAfterTheLastAreSilent) {
  indicators.trend_phase.fill(1);
  for (int16_t day : {0, 3, 166, -1}) EXPECT_EQ(evaluate(day).ids, (RuleIds{150})) << day;
  EXPECT_EQ(evaluate(4).ids[0], 151);
  EXPECT_EQ(evaluate(165).ids[0], 151);
}

TEST_F(RulesTest, PhaseOneAlone) {
  indicators.trend_phase[d] = 1;
  const Evaluation e = evaluate(d);
  EXPECT_EQ(e.ids, (RuleIds{151}));
  // T = 0.33 x 0.45 + 0.34 x 0.37 + 0.33 x 0.18 = 0.3337
  expect_ratings(e, {0.1485 / 0.3337, 0.1258 / 0.3337, 0.0594 / 0.3337});
  EXPECT_NEAR(e.up, 0.445, 5e-4);
  EXPECT_NEAR(e.neutral, 0.377, 5e-4);
  EXPECT_NEAR(e.down, 0.178, 5e-4);
}

TEST_F(RulesTest, EachPhaseHasItsOutcome) {
  const struct {
    int16_t phase, id;
    int code;
  } cases[] = {{1, 151, 4518}, {2, 152, 2533}, {3, 153, 1750},
               {4, 154, 1750}, {5, 155, 3325}, {6, 156, 4321}};
  for (const auto& c : cases) {
    indicators.trend_phase[d] = c.phase;
    const Evaluation e = evaluate(d);
    EXPECT_EQ(e.ids[0], c.id);
    expect_ratings(e, fold({c.code}));
  }
}

TEST_F(RulesTest, CombineOneCode) {
  float up = 0.33f, neutral = 0.34f, down = 0.33f;
  combine_likelihoods(9003, up, neutral, down);
  // T = 0.297 + 0.0238 + 0.0099 = 0.3307
  EXPECT_NEAR(up, 0.297 / 0.3307, 1e-6);
  EXPECT_NEAR(neutral, 0.0238 / 0.3307, 1e-6);
  EXPECT_NEAR(down, 0.0099 / 0.3307, 1e-6);
  // Nothing to weigh: all up, and a code of no up likelihood.
  up = 1, neutral = 0, down = 0;
  combine_likelihoods(90, up, neutral, down);
  EXPECT_EQ(up, 1.0f);
  EXPECT_EQ(neutral, 0.0f);
  EXPECT_EQ(down, 0.0f);
}

// The 21-day low of the close, OBV above its own 21-day low, accumulation
// and spread positive: slots 6, 8 and 9 each give 9003.
TEST_F(RulesTest, ThreeLowsAgainstTheIndicatorsOutweighAnyPhase) {
  closes(10, 5);
  indicators.on_balance_volume[d - 1] = 900;
  indicators.on_balance_volume[d] = indicators.obv_low[d] = indicators.obv_high[d] = 1000;
  indicators.volume_accumulation[d] = 5;
  indicators.average_spread[d] = 1;
  for (int16_t phase = 1; phase <= 6; ++phase) {
    indicators.trend_phase[d] = phase;
    const Evaluation e = evaluate(d);
    EXPECT_EQ(e.ids, (RuleIds{static_cast<int16_t>(150 + phase), 0, 0, 0, 0, 0, 167, 0, 171, 173}))
        << "phase " << phase;
    EXPECT_GT(e.up, 0.99f) << "phase " << phase;
  }
}

TEST_F(RulesTest, MoneyFlowCode) {
  const struct {
    bool top;
    float index;
    int16_t code;
  } cases[] = {
      {true, 75, 583},                     // down 0.83, up 0.17 / 3
      {false, 25, 8305},                   // up 0.83, down 0.17 / 3
      {true, 95, 293},                     // t held at 30: down 0.93, up 0.07 / 3
      {false, 0, 9302},  {true, 71, 875},  // down 0.75, up 0.25 / 3
  };
  for (const auto& c : cases)
    EXPECT_EQ(money_flow_code(c.top, c.index), c.code) << c.top << " " << c.index;
}

TEST_F(RulesTest, LikelihoodCodesOfTheOutcomes) {
  const struct {
    int16_t id;
    int16_t code;
  } cases[] = {
      {151, 4518}, {156, 4321}, {158, 2047}, {162, 2047}, {163, 4720}, {166, 1070},
      {167, 9003}, {168, 390},  {170, 1570}, {174, 390},  {176, 1570}, {177, 7015},
      {180, 1070}, {183, 8510}, {184, 1085}, {186, 7015}, {187, 1570},
      {150, 0},    {185, 0},    {0, 0},      {188, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(likelihood_code(c.id, d), c.code) << c.id;
}

// The turns take the code of their middle day, two offsets back.
TEST_F(RulesTest, LikelihoodCodesOfTheMoneyFlowTurnsComeFromTheDay) {
  indicators.money_flow_index[d - 2] = 75;
  EXPECT_EQ(likelihood_code(181, d), 583);
  indicators.money_flow_index[d - 2] = 25;
  EXPECT_EQ(likelihood_code(182, d), 8305);
  EXPECT_EQ(likelihood_code(181, 3), 0);
  EXPECT_EQ(likelihood_code(182, series_days), 0);
}

TEST_F(RulesTest, MoneyFlowTopFoldsItsComputedCode) {
  const float mfi[] = {60, 70, 75, 74, 73};
  for (int k = 0; k < 5; ++k) indicators.money_flow_index[d - 4 + k] = mfi[k];
  const Evaluation e = evaluate(d);
  EXPECT_EQ(e.ids[14], 181);
  // T = 0.33 x 0.05 + 0.34 x 0.12 + 0.33 x 0.83 = 0.3312
  expect_ratings(e, {0.0165 / 0.3312, 0.0408 / 0.3312, 0.2739 / 0.3312});
}

TEST_F(RulesTest, MoneyFlowTurnsComeBeforeTheCrossings) {
  const struct {
    float mfi[5];
    int16_t id;
  } cases[] = {
      {{81, 85, 90, 86, 79}, 181},  // top; also crosses down through 80
      {{19, 15, 10, 19, 21}, 182},  // bottom; also crosses up through 20
      {{30, 25, 22, 19, 21}, 183},  // no bottom (19 < 22): crosses up
      {{70, 75, 78, 81, 79}, 184},  // no top (81 > 78): crosses down
      {{50, 50, 50, 50, 50}, 0},
  };
  for (const auto& c : cases) {
    for (int k = 0; k < 5; ++k) indicators.money_flow_index[d - 4 + k] = c.mfi[k];
    EXPECT_EQ(evaluate(d).ids[14], c.id) << c.id;
  }
}

// The close equals the 21-day low and high at once; OBV is at neither: the
// "up" outcome stands and "down" is not tested.
TEST_F(RulesTest, ObvDivergenceDownOnlyWhenUpIsSilent) {
  closes(10, 10);
  indicators.on_balance_volume[d - 2] = 1100;
  indicators.on_balance_volume[d - 1] = 900;
  indicators.on_balance_volume[d] = indicators.obv_low[d] = indicators.obv_high[d] = 1000;
  EXPECT_EQ(evaluate(d).ids[6], 167);
  for (int k = d - 20; k < d; ++k) indicators.on_balance_volume[k] = 1100;  // now OBV is at its low
  EXPECT_EQ(evaluate(d).ids[6], 168);
}

TEST_F(RulesTest, AccumulationAndSpreadExtremes) {
  closes(10, 12);
  indicators.volume_accumulation[d] = -1;
  indicators.average_spread[d] = -1;
  Evaluation e = evaluate(d);
  EXPECT_EQ(e.ids[8], 172);
  EXPECT_EQ(e.ids[9], 174);
  closes(10, 8);
  e = evaluate(d);
  EXPECT_EQ(e.ids[8], 0);  // the low wants positive values
  EXPECT_EQ(e.ids[9], 0);
}

TEST_F(RulesTest, CloseReachingAnAverageCrossesIt) {
  const struct {
    DaySeries* average;
    int slot;
    int16_t up_id;
  } cases[] = {{&indicators.medium_average, 1, 157},
               {&indicators.slow_average, 2, 159},
               {&indicators.fast_average, 3, 161}};
  for (const auto& c : cases) {
    clear_analysis_state();
    (*c.average)[d - 1] = (*c.average)[d] = 20;
    price_window.close[s - 1] = 19;
    price_window.close[s] = 20;  // equal to the average after a close below it
    EXPECT_EQ(evaluate(d).ids[c.slot], c.up_id);
    price_window.close[s - 1] = 21;
    EXPECT_EQ(evaluate(d).ids[c.slot], c.up_id + 1);
    price_window.close[s] = 20.5f;
    EXPECT_EQ(evaluate(d).ids[c.slot], 0);
  }
}

TEST_F(RulesTest, PriceRunOnRisingVolumeAndTheSecondOutcomeWins) {
  const struct {
    float close[4];
    int16_t id;
  } cases[] = {
      {{10, 11, 11, 12}, 163},
      {{12, 11, 11, 10}, 164},
      {{10, 10, 10, 10}, 164},  // both hold: "down" stands
      {{10, 12, 11, 12}, 0},
  };
  for (int k = 0; k < 4; ++k) indicators.volume_average[s - 3 + k] = 1000.0f + k;
  for (const auto& c : cases) {
    for (int k = 0; k < 4; ++k) price_window.close[s - 3 + k] = c.close[k];
    EXPECT_EQ(evaluate(d).ids[4], c.id) << c.id;
  }
  indicators.volume_average[s] = indicators.volume_average[s - 1];  // no longer strictly rising
  EXPECT_EQ(evaluate(d).ids[4], 0);
}

TEST_F(RulesTest, StochasticLeavingAZone) {
  indicators.stochastic[d - 1] = 19.9f;
  indicators.stochastic[d] = 20;
  indicators.average_spread[d - 1] = 1;
  indicators.average_spread[d] = 1.5f;
  EXPECT_EQ(evaluate(d).ids[5], 165);
  indicators.average_spread[d] = 1;  // the spread must rise too
  EXPECT_EQ(evaluate(d).ids[5], 0);
  indicators.stochastic[d - 1] = 80.1f;
  indicators.stochastic[d] = 80;
  indicators.average_spread[d] = 0.5f;
  EXPECT_EQ(evaluate(d).ids[5], 166);
}

TEST_F(RulesTest, GapsOfMoreThanAQuarter) {
  const struct {
    float high_before, low_before, high, low;
    int16_t id;
  } cases[] = {
      {10, 9, 11, 10.3f, 169},
      {10, 9, 11, 10.25f, 0},  // exactly a quarter is no gap
      {10, 9, 8.7f, 8, 170},
      {1, 20, 5, 10, 170},  // both hold on a damaged record: "down" stands
  };
  for (const auto& c : cases) {
    price_window.high[s - 1] = c.high_before;
    price_window.low[s - 1] = c.low_before;
    price_window.high[s] = c.high;
    price_window.low[s] = c.low;
    EXPECT_EQ(evaluate(d).ids[7], c.id) << c.id;
  }
}

// A day that is the running high and the running low at once, OBV between
// its extremes, on heavy volume: slots 10 and 11 keep their second outcome.
TEST_F(RulesTest, RunningHighAndLowAtOnceGiveTheSecondOutcomes) {
  for (int j : {s - 1, s}) {
    price_window.high[j] = 11;
    price_window.low[j] = 9;
  }
  indicators.highest_high[d] = 11;
  indicators.lowest_low[d] = 9;
  indicators.obv_low[d] = 900;
  indicators.on_balance_volume[d] = 1000;
  indicators.obv_high[d] = 1100;
  indicators.volume_average[s] = 1000;
  price_window.volume[s] = 2001;
  Evaluation e = evaluate(d);
  EXPECT_EQ(e.ids[10], 176);
  EXPECT_EQ(e.ids[11], 187);
  EXPECT_EQ(e.ids[12], 0);

  indicators.obv_high[d] = 1000;  // only "up" of slot 10 holds now
  price_window.low[s] = 9.5f;  // and only "up" of slot 11
  e = evaluate(d);
  EXPECT_EQ(e.ids[10], 0);  // not the running low, OBV not below its high
  EXPECT_EQ(e.ids[11], 186);
  EXPECT_EQ(e.ids[12], 0);  // OBV above its low
}

TEST_F(RulesTest, ObvExtremeWithoutAPriceExtreme) {
  price_window.high[s] = 10;
  price_window.low[s] = 9;
  indicators.highest_high[d] = 12;
  indicators.lowest_low[d] = 8;
  indicators.on_balance_volume[d] = indicators.obv_high[d] = indicators.obv_low[d] =
      1000;  // both hold: "down" stands
  EXPECT_EQ(evaluate(d).ids[12], 178);
  indicators.obv_low[d] = 900;
  EXPECT_EQ(evaluate(d).ids[12], 177);
}

TEST_F(RulesTest, SpreadMovingTwoDaysRunning) {
  const struct {
    float spread[3];
    int16_t id;
  } cases[] = {{{1, 2, 3}, 179}, {{3, 2, 1}, 180}, {{1, 2, 2}, 0}, {{1, 3, 2}, 0}};
  for (const auto& c : cases) {
    for (int k = 0; k < 3; ++k) indicators.average_spread[d - 2 + k] = c.spread[k];
    EXPECT_EQ(evaluate(d).ids[13], c.id) << c.id;
  }
}

// Any window: the ratings are fractions that sum to 1 on every day.
TEST_F(RulesTest, RatingsSumToOne) {
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) & 0x7fff);
  };
  for (int security = 0; security < 6; ++security) {
    float close = 20.0f + security * 7;
    fill_window([&](int) {
      close += (next() % 33 - 16) / 16.0f;
      if (close < 1) close = 1;
      const float high = close + (next() % 8) / 16.0f;
      const float low = close - (next() % 8) / 16.0f;
      const int32_t volume = next() % 4 == 0 ? 0 : 1000 + next() * 10;
      return Bar{high, low, close, volume};
    });
    compute_indicators(0);
    for (int16_t day = 4; day < series_days; ++day) {
      const Evaluation e = evaluate(day);
      EXPECT_NEAR(static_cast<double>(e.up) + e.neutral + e.down, 1.0, 1e-5) << day;
      EXPECT_GT(e.up, 0.0f);
      EXPECT_GT(e.neutral, 0.0f);
      EXPECT_GT(e.down, 0.0f);
    }
  }
}

}  // namespace
