/*
 * Rates one day of the loaded security by the expert rules, turns ratings into whole ERs and finds
 * turns in the shared average spread, which must be computed beforehand.
 */
#include "exprpt/signals.h"

#include "engine/indicators.h"
#include "engine/rules.h"
#include "lib/truncate.h"

DayRatings rules_ratings(int16_t day_offset) {
  DayRatings ratings;
  float neutral = 0;
  RuleIds ids{};
  evaluate_rules(day_offset, ratings.upside, neutral, ratings.downside, ids);
  return ratings;
}

DayRatings rules_rater(const char*, int16_t day_offset) { return rules_ratings(day_offset); }

int16_t er_of(float rating) { return truncate_to_int16(static_cast<double>(rating) * 100.0 + 0.5); }

void detect_turn(int16_t t, Signal& signal, int16_t window, int16_t& day) {
  const DaySeries& spread = indicators.average_spread;
  signal = no_signal;
  day = t;
  // The bounds on k keep spread[k - 2] and spread[k] inside the series; a t of series_days or more
  // ends the loop at once, without a signal.
  for (int k = t; k > t - window && k >= 2 && k < series_days && signal == no_signal; --k) {
    const float c = spread[k - 1];
    if (c > spread[k] && c > spread[k - 2])
      signal = down_signal;
    else if (c < spread[k] && c < spread[k - 2])
      signal = up_signal;
    if (signal != no_signal) day = static_cast<int16_t>(k);
  }
}
