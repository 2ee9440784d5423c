// The trading-day window of one security: the 346 most recent trading days
// at or before the analysis date, slot 345 the latest. Slot s is day offset
// s - 180 of the indicator series; slots 0 ... 179 are history only.
// load_price_history fills it; the indicators and the rules read it.
#pragma once

#include <array>
#include <cstdint>

struct PriceWindow {
  static constexpr int slots = 346;
  static constexpr int first_offset_slot = 180;  // slot of day offset 0

  std::array<float, slots> high{};
  std::array<float, slots> low{};
  std::array<float, slots> close{};
  std::array<int32_t, slots> volume{};
  std::array<int16_t, slots> day{};  // day number of the slot's calendar day
};

// The window of the security loaded last; every load replaces it.
extern PriceWindow price_window;
