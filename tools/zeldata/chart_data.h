// What the chart of one security shows: the 166 analysed days of its
// trading-day window (day offsets 0 to 165) with the prices, the indicator
// series drawn and, for every day the rules can be evaluated on, the three
// ratings and the rules that fired, sorted into those that speak for a rise
// and those that speak for a fall. The trend phase rule (slot 0) speaks on
// every day and is left out of the marks. Volumes are in shares: the stored
// volumes times the security's volume scale, and the volume average drawn
// beside them the same way (the indicators themselves are computed from the
// stored volumes). The oscillators are shown from the first day they have
// the history they need: the RSI from the first close that differs from a
// close the day before, the money flow index from its first span of 11 days
// that all have a close; before that the engine's series hold values that
// measure nothing (the RSI 0).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/indicators.h"
#include "engine/rules.h"

struct ChartDay {
  int16_t day = 0;  // day number
  float high = 0, low = 0, close = 0;
  double volume = 0;  // shares
  float fast_average = 0, medium_average = 0, slow_average = 0;
  double volume_average = 0;  // shares
  float rsi = 0, money_flow_index = 0;
  bool rated = false;  // the rules were evaluated (day offsets from 4 on)
  float upside_rating = 0, neutral_rating = 0, downside_rating = 0;
  std::vector<int16_t> up_rules, down_rules;  // outcome identifiers
};

struct ChartData {
  std::string symbol;
  std::string name;  // UTF-8
  std::array<ChartDay, series_days> days;
  int16_t rsi_from = series_days;  // the first day offset the RSI is shown; series_days: none
  int16_t money_flow_from = series_days;
};

// The days of the security in price_window and indicators, both indicator
// stages having run on it. An outcome speaks for a rise when its likelihood
// code's up likelihood is above its down likelihood, for a fall when below.
ChartData chart_of_loaded_security(const std::string& symbol, const char* name, uint64_t volume_scale);
