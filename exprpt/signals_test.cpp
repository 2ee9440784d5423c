/*
 * Covers the turn search, the strong threshold, the rounding of ERs and, built on these,
 * find_signal of the action lists. The price window and the indicators are shared state, which
 * one_day_move clears and fills anew, so it comes before each new situation. The detect_turn tests
 * that use it then run compute_indicators(1) themselves, since detect_turn only reads the finished
 * spread.
 */
#include "exprpt/signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "engine/analysis_state_test_support.h"
#include "engine/indicators.h"
#include "exprpt/action_lists.h"
#include "exprpt/signal_test_support.h"

namespace {

TEST(DetectTurn, APeakIsDownAndATroughUpConfirmedTheDayAfter) {
  one_day_move(164, 110);
  compute_indicators(1);
  Signal signal = no_signal;
  int16_t day = 0;
  // A window of 1 examines k = 165 alone, comparing day 164 with days 163 and 165.
  detect_turn(165, signal, 1, day);
  EXPECT_EQ(signal, down_signal);
  EXPECT_EQ(day, 165);

  one_day_move(164, 90);
  compute_indicators(1);
  detect_turn(165, signal, 1, day);
  EXPECT_EQ(signal, up_signal);
  EXPECT_EQ(day, 165);
}

TEST(DetectTurn, TheWindowReachesBackAndTakesTheMostRecentTurn) {
  one_day_move(162, 90);  // confirmed on day 163
  compute_indicators(1);
  // Starting from up_signal shows that detect_turn resets the signal when it finds nothing.
  Signal signal = up_signal;
  int16_t day = 0;
  detect_turn(165, signal, 1, day);
  EXPECT_EQ(signal, no_signal);
  EXPECT_EQ(day, 165);
  detect_turn(165, signal, 2, day);
  EXPECT_EQ(signal, no_signal);
  // Window 3 examines k = 165, 164 and 163; window 2 stops at 164, one day short of the turn.
  detect_turn(165, signal, 3, day);
  EXPECT_EQ(signal, up_signal);
  EXPECT_EQ(day, 163);

  // A later peak in the window is found first.
  indicators.average_spread[164] = indicators.average_spread[163] + 1;
  // The trough confirmed on day 163 is still within the window, but the search ends at k = 165,
  // where the raised day 164 is now a peak.
  detect_turn(165, signal, 3, day);
  EXPECT_EQ(signal, down_signal);
  EXPECT_EQ(day, 165);
}

// Day 164 is above day 165 but only equal to day 163, and a peak has to be above both neighbours.
TEST(DetectTurn, EqualNeighboursAreNoTurn) {
  clear_analysis_state();
  indicators.average_spread.fill(1.0f);
  indicators.average_spread[164] = 2.0f;
  indicators.average_spread[163] = 2.0f;
  Signal signal = up_signal;
  int16_t day = 0;
  detect_turn(165, signal, 1, day);
  EXPECT_EQ(signal, no_signal);
}

// The ER cannot stand in for the threshold: 0.9749 and the next float above it both give 97, yet
// only the second is strong.
TEST(Ratings, StrongMeansAboveTheFloatNearest09749) {
  EXPECT_FALSE(0.9749f > strong_rating);
  EXPECT_TRUE(std::nextafter(0.9749f, 1.0f) > strong_rating);
  EXPECT_EQ(er_of(0.9749f), 97);
  EXPECT_EQ(er_of(0.945f), 94);  // the float is 0.94499999...
  EXPECT_EQ(er_of(0.9451f), 95);
  EXPECT_EQ(er_of(0.8949f), 89);
  EXPECT_EQ(er_of(1.0f), 100);
  EXPECT_EQ(er_of(0.0f), 0);
}

struct SignalFound {
  Signal signal;
  int16_t er;
  int16_t opposite_er;
};

// Day 165 is the latest day in every search here; only the weighting, the ratings and the lookback
// vary.
SignalFound find(int16_t weighted, const RatingsTable& table, int16_t lookback = 10) {
  SignalFound found{};
  find_signal(weighted, 165, lookback, found.signal, found.er, found.opposite_er,
              [&](int16_t d) { return table(d); });
  return found;
}

// The turn decides which rating is searched. For the up turn the best upside is 0.91 on day 160,
// giving 91, and the opposite is the downside 0.05 of day 165, giving 5. Days are rated from the
// latest backwards, each once.
TEST(FindSignal, TheBestRatingOfTheLookbackAndTheOppositeOfTheLatestDay) {
  one_day_move(164, 90);  // an up turn on day 165
  RatingsTable table({{165, {0.6f, 0.05f}}, {160, {0.91f, 0.2f}}, {155, {0.99f, 0.0f}}});
  SignalFound found = find(0, table);
  EXPECT_EQ(found.signal, up_signal);
  EXPECT_EQ(found.er, 91);  // day 155 is outside the ten days 165 ... 156
  EXPECT_EQ(found.opposite_er, 5);
  EXPECT_EQ(table.asked, (std::vector<int16_t>{165, 164, 163, 162, 161, 160, 159, 158, 157, 156}));

  one_day_move(164, 110);  // a down turn: the roles swap
  found = find(0, RatingsTable({{165, {0.2f, 0.7f}}, {163, {0.1f, 0.8f}}}));
  EXPECT_EQ(found.signal, down_signal);
  EXPECT_EQ(found.er, 80);
  EXPECT_EQ(found.opposite_er, 20);
}

TEST(FindSignal, AnOppositeRatingAboveTheBestUpToItsDayCancels) {
  // One up turn on day 165 serves all cases, so the upside is the wanted rating and the downside
  // the opposite one. With the best upside 0.95 on day 162, a downside of 0.96 cancels on day 162
  // or 163 but not on the older day 160.
  one_day_move(164, 90);
  struct Case {
    const char* what;
    RatingsTable table;
    Signal signal;
  } cases[] = {
      {"higher opposite between the best day and today",
       {{{162, {0.95f, 0.1f}}, {163, {0.2f, 0.96f}}}},
       no_signal},
      {"higher opposite on the best day itself", {{{162, {0.95f, 0.96f}}}}, no_signal},
      {"higher opposite before the best day",
       {{{162, {0.95f, 0.1f}}, {160, {0.2f, 0.96f}}}},
       up_signal},
      {"equal opposite", {{{162, {0.95f, 0.1f}}, {163, {0.2f, 0.95f}}}}, up_signal},
      // The ratings decide, not the ERs: both are 90 here.
      {"opposite rating just above", {{{165, {0.9f, 0.9001f}}}}, no_signal},
      {"opposite rating just below", {{{165, {0.9f, 0.8999f}}}}, up_signal},
  };
  for (const Case& c : cases) EXPECT_EQ(find(0, c.table).signal, c.signal) << c.what;
}

TEST(FindSignal, WithoutATurnNothingIsRated) {
  // The turn is confirmed on day 101, far outside what the search from day 165 examines.
  one_day_move(100, 90);
  RatingsTable table;
  const SignalFound found = find(0, table);
  EXPECT_EQ(found.signal, no_signal);
  EXPECT_EQ(found.er, 0);
  EXPECT_EQ(found.opposite_er, 0);
  EXPECT_TRUE(table.asked.empty());
}

TEST(FindSignal, TheWeightedListSeesThreeDaysAndLooksFurtherBack) {
  one_day_move(162, 90);  // confirmed on day 163
  RatingsTable table;
  EXPECT_EQ(find(0, table).signal, no_signal);
  EXPECT_EQ(find(1, table).signal, up_signal);
  // The table is not cleared between the two searches, so a count of 12 also shows that the first
  // asked for no ratings. The assertion must stop the test on failure, because front and back need
  // a non-empty list.
  ASSERT_EQ(table.asked.size(), 12u);  // ten days and the two back to the turn
  EXPECT_EQ(table.asked.front(), 165);
  EXPECT_EQ(table.asked.back(), 154);
  // A short history: the lookback of a file with 3 days.
  table.asked.clear();
  // Three days of lookback and the two back to the turn make five, days 165 to 161.
  find(1, table, 3);
  EXPECT_EQ(table.asked, (std::vector<int16_t>{165, 164, 163, 162, 161}));
}

}  // namespace
