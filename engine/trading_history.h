// The trading days of one price file held in memory, and the trading-day
// window of any analysis date formed from them, slot for slot what
// load_price_history loads from the file for that date. A command that
// rates a security on many dates reads its file once and forms every
// window from here.
//
// The days are those the load's walk back gives a slot: the weekdays from
// the header's first to its last day that are not holidays of
// system_parameters and whose record holds a close above 0, ascending. An
// unfilled record (high whole part 8224) takes its slot with zero values.
// Days after the header's last day hold no record here. Bytes missing at
// the end of a short file read as zeros, as the load reads them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/price_window.h"

struct TradingHistory {
  int16_t first_day = 0;
  int16_t last_day = 0;
  // One entry per day that takes a slot, ascending; a column per field as
  // in the window, so a window is a copy of a range.
  std::vector<int16_t> day;
  std::vector<float> high;
  std::vector<float> low;
  std::vector<float> close;  // 0 for an unfilled record
  std::vector<int32_t> volume;

  int size() const { return static_cast<int>(day.size()); }
};

// The trading days of a price file from its bytes (header block first).
// Empty when the header block is incomplete or its first day equals its
// last day (the load refuses both), and when the first day lies after the
// last (the load would walk such a file; here it holds no days).
TradingHistory trading_history(std::span<const uint8_t> file);

// The index of the last entry on or before `day`, or -1 when there is none.
int last_entry_on_or_before(const TradingHistory& history, int day);

// The window whose latest slot is entry `latest` (0 <= latest < size()):
// the entries back from it, then, before the file's first day, zero slots
// carrying the day numbers of the weekdays that are not holidays. Equal to
// the load's window for any analysis date from that entry's day up to the
// day before the next entry.
void form_window(const TradingHistory& history, int latest, PriceWindow& window);
