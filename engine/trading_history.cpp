/*
 * Decodes a whole price file into columns once, then copies ranges of them to form the window of a
 * given date. The usual path is trading_history, then last_entry_on_or_before to turn a date into
 * an entry index, then form_window with that index. The index must not be -1 when it reaches
 * form_window.
 */
#include "engine/trading_history.h"

#include <algorithm>
#include <cstring>

#include "engine/price_file.h"
#include "engine/trading_days.h"
#include "files/blocks.h"

namespace {

// The record at `offset` of the file, its missing bytes read as zeros.
DayRecord record_at(std::span<const uint8_t> file, size_t offset) {
  // Starting from zeros lets a record cut off by the end of the file decode with its missing tail
  // as zeros.
  uint8_t bytes[day_record_size] = {};
  if (offset < file.size())
    std::memcpy(bytes, file.data() + offset, std::min<size_t>(day_record_size, file.size() - offset));
  return decode_day_record(bytes);
}

// Appends to all five columns at once, so one index means the same day in each.
void add_entry(TradingHistory& history, int day, const DayRecord& record, float close) {
  const bool unfilled = record.high.whole == unfilled_high_whole;
  history.day.push_back(static_cast<int16_t>(day));
  history.high.push_back(unfilled ? 0.0f : price_value(record.high));
  history.low.push_back(unfilled ? 0.0f : price_value(record.low));
  history.close.push_back(unfilled ? 0.0f : close);
  history.volume.push_back(unfilled ? 0 : static_cast<int32_t>(record.volume));
}

template <class T>
void copy_range(const std::vector<T>& from, int first, int count, T* to) {
  std::copy_n(from.begin() + first, count, to);
}

}  // namespace

TradingHistory trading_history(std::span<const uint8_t> file) {
  TradingHistory history;
  if (file.size() < static_cast<size_t>(block_size)) return history;
  PriceHeader header;
  decode_price_header(file.data(), header);
  if (header.first_day >= header.last_day) return history;
  history.first_day = header.first_day;
  history.last_day = header.last_day;
  // An upper limit for the reserve, as holidays and days without a close add no entry. Monday to
  // Friday of one week gives 4 - 0 + 1 = 5.
  const int records = weekday_index(header.last_day) - weekday_index(header.first_day) + 1;
  history.day.reserve(static_cast<size_t>(records));
  for (int day = header.first_day; day <= header.last_day; ++day) {
    if (day_code(day) >= 5) continue;  // a weekend or a holiday
    const RecordPlace place = day_record_place(header.first_day, day);
    // Block numbers count from 1, so block 2 starts at byte block_size.
    const DayRecord record =
        record_at(file, static_cast<size_t>(place.block - 1) * block_size + place.offset);
    const float close = price_value(record.close);
    // The close is tested before the unfilled mark: an unfilled record needs a stored close above
    // 0 to get an entry, although its entry then shows 0.
    if (close > 0) add_entry(history, day, record, close);
  }
  return history;
}

int last_entry_on_or_before(const TradingHistory& history, int day) {
  // Finds the first entry after `day` and steps back one, which needs ascending days. With entries
  // 10, 11 and 14, day 12 gives index 1 and day 9 gives -1.
  auto after = std::upper_bound(history.day.begin(), history.day.end(), day);
  return static_cast<int>(after - history.day.begin()) - 1;
}

void form_window(const TradingHistory& history, int latest, PriceWindow& window) {
  // The entries are right-aligned in the window. With latest = 9, ten entries fill the last ten
  // slots from entry 0; a longer history starts at latest + 1 - slots.
  const int from_history = std::min(latest + 1, PriceWindow::slots);
  const int first_slot = PriceWindow::slots - from_history;
  const int first_entry = latest + 1 - from_history;
  copy_range(history.day, first_entry, from_history, window.day.data() + first_slot);
  copy_range(history.high, first_entry, from_history, window.high.data() + first_slot);
  copy_range(history.low, first_entry, from_history, window.low.data() + first_slot);
  copy_range(history.close, first_entry, from_history, window.close.data() + first_slot);
  copy_range(history.volume, first_entry, from_history, window.volume.data() + first_slot);
  // Slots stay free only when the copy began at entry 0, so counting back from the file's first
  // day cannot repeat a copied day. The loop steps before it tests, which leaves out first_day
  // itself.
  int day = history.first_day;
  for (int slot = first_slot - 1; slot >= 0; --slot) {
    do --day;
    while (day_code(day) >= 5);
    window.day[slot] = static_cast<int16_t>(day);
    window.high[slot] = window.low[slot] = window.close[slot] = 0;
    window.volume[slot] = 0;
  }
}
