// Test support: sets the price window and the indicator series directly, so
// tests of the indicators and the rules need no files.
#pragma once

#include <functional>

#include "engine/indicators.h"
#include "engine/price_window.h"

// Every slot, every series entry and every phase back to zero.
inline void clear_analysis_state() {
  price_window = PriceWindow{};
  indicators = IndicatorSeries{};
}

// One slot of the window.
struct Bar {
  float high;
  float low;
  float close;
  int32_t volume;
};

// Fills every slot from `bar_of(slot)`.
inline void fill_window(const std::function<Bar(int)>& bar_of) {
  for (int s = 0; s < PriceWindow::slots; ++s) {
    const Bar bar = bar_of(s);
    price_window.high[s] = bar.high;
    price_window.low[s] = bar.low;
    price_window.close[s] = bar.close;
    price_window.volume[s] = bar.volume;
  }
}
