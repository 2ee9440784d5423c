// For tests of the signals: a price window whose average spread turns on a
// chosen day, and ratings chosen by day.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "engine/analysis_state_test_support.h"
#include "exprpt/signals.h"

// A flat close of 100 with the close of day offset `day` at `close`: a spike
// makes a peak of the average spread on that day, confirmed as a down turn
// on the day after; a dip a trough, an up turn. No other turn follows within
// the next ten days.
inline void one_day_move(int16_t day, float close) {
  clear_analysis_state();
  fill_window([=](int s) {
    const float c = s == PriceWindow::first_offset_slot + day ? close : 100.0f;
    return Bar{c + 1, c - 1, c, 1000};
  });
}

// Ratings of chosen days, 0.3 up and 0.3 down on every other day; the days
// asked for are kept in order.
struct RatingsTable {
  RatingsTable(std::map<int16_t, DayRatings> chosen = {}) : days(std::move(chosen)) {}
  std::map<int16_t, DayRatings> days;
  mutable std::vector<int16_t> asked;
  DayRatings operator()(int16_t d) const {
    asked.push_back(d);
    auto found = days.find(d);
    return found == days.end() ? DayRatings{0.3f, 0.3f} : found->second;
  }
};
