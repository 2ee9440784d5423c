/*
 * Keeps the best rows of several fixed-length lists in one shared table, with the ranges that
 * scale their columns. reset_rankings starts a run; for each stock note_range widens the ranges,
 * rank_insert finds a place and returns a slot, and fill_row completes that slot. Ranking moves
 * only order entries, so a row stays in its slot until it is displaced.
 */
#include "exprpt/ranking.h"

#include <cstdio>

#include "engine/indicators.h"
#include "engine/price_window.h"
#include "lib/truncate.h"

RankingTable ranking_table;
std::array<ValueRange, range_column_count> column_ranges;

namespace {

constexpr float range_start = 10000000000.0f;
constexpr float range_limit = 1000.0f;

float percent_change(float now, float then) {
  if (!(then >= 1.0f)) return 0.0f;
  return static_cast<float>((static_cast<double>(now) / then - 1.0) * 100.0);
}

}  // namespace

void reset_rankings() {
  ranking_table.order.fill(empty_entry);
  ranking_table.rows = {};
  column_ranges.fill(ValueRange{-range_start, range_start});
}

void note_range(int column, float value) {
  if (column < 0 || column >= range_column_count) return;
  // Written as a negation so that a NaN is turned away too.
  if (!(value > -range_limit && value < range_limit)) return;
  ValueRange& range = column_ranges[column];
  if (value > range.maximum) range.maximum = value;
  if (value < range.minimum) range.minimum = value;
}

int16_t rank_insert(int16_t list, int16_t n, float value, int16_t sign) {
  const int lo = (list - 1) * n;
  const int hi = lo + n - 1;
  if (n < 1 || lo < 0 || hi >= ranking_entries) return -1;
  auto& order = ranking_table.order;
  auto& rows = ranking_table.rows;
  const float key = value * sign;
  auto ranked = [&](int i) { return rows[order[i]].sort_value * sign; };

  int16_t slot;
  if (order[hi] == empty_entry) {
    int first_empty = lo;
    while (order[first_empty] != empty_entry) ++first_empty;
    // The slots in use are the region's first positions, so the first empty position is also a
    // free slot number.
    slot = static_cast<int16_t>(first_empty);
  } else {
    if (ranked(hi) > key) return -1;
    slot = order[hi];  // the last row is dropped
  }
  rows[slot].sort_value = value;

  // Works up from the bottom, shifting lower rows down. With keys 9, 7, 5 in slots 0, 1, 2, a new
  // 8 takes over slot 2, moves 7 to the last place and stops below 9: the order becomes 0, 2, 1.
  for (int i = hi - 1; i >= lo; --i) {
    if (order[i] == empty_entry) {
      if (i == lo) order[lo] = slot;
      continue;
    }
    if (ranked(i) >= key) {
      order[i + 1] = slot;
      return slot;
    }
    order[i + 1] = order[i];
    if (i == lo) order[lo] = slot;
  }
  if (hi == lo) order[lo] = slot;
  return slot;
}

int16_t scale_to_range(float x, float maximum, float minimum) {
  // Avoids dividing by zero when the run saw a single value.
  if (maximum == minimum) return 100;
  return truncate_to_int16(
      (static_cast<double>(x) - minimum) / (static_cast<double>(maximum) - minimum) * 100.0 + 0.5);
}

int16_t scale_to_range(float x, const ValueRange& range) {
  return scale_to_range(x, range.maximum, range.minimum);
}

PriceChanges price_changes(int16_t d) {
  const auto& close = price_window.close;
  const int now = d + PriceWindow::first_offset_slot;
  return {percent_change(close[now], close[now - 20]),
          percent_change(close[now], close[now - 125])};
}

void fill_row(int16_t slot, int16_t d, float er, const char* ticker) {
  if (slot < 0 || slot >= ranking_entries || d < 0 || d >= series_days) return;
  // sort_value is left alone: rank_insert has set it and compares later arrivals with it.
  RankedRow& row = ranking_table.rows[slot];
  std::snprintf(row.ticker, sizeof row.ticker, "%s", ticker);
  row.er = er;
  const PriceChanges changes = price_changes(d);
  row.change_20 = changes.change_20;
  row.change_125 = changes.change_125;
  row.volume_balance = indicators.volume_balance[d];
  row.volume_accumulation = indicators.volume_accumulation[d];
  row.rsi = indicators.rsi[d];
}
