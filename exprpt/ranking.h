// The ranked lists of the expert rating reports and the ranges of their
// scaled columns.
//
// One table of 150 order entries and 150 rows. List L (from 1) of length N
// takes order entries (L - 1) N to L N - 1, the best-ranked first; its rows
// are packed at the front of that region (empties only follow filled
// entries), and its slot numbers are the region's own positions. The Expert
// Analysis uses lists 1 to 8 of 12, the Long Expert List lists 1 and 2 of
// 50. The table and the ranges are program-wide, reset at the start of every
// run; a security is ranked the moment it is computed, so the table never
// holds more than 150 rows however long the security list is.
#pragma once

#include <array>
#include <cstdint>

constexpr int ranking_entries = 150;
constexpr int16_t empty_entry = -1;
constexpr int ranked_ticker_size = 9;

struct RankedRow {
  char ticker[ranked_ticker_size];
  float sort_value;  // the value the list was ranked by, before its sign
  float er;          // ER x 100 + 0.5 of the rating the row shows
  float change_20;   // percent change of the close over 20 trading days
  float change_125;  // over 125 trading days
  float volume_balance;
  float volume_accumulation;
  float rsi;
};

struct RankingTable {
  std::array<int16_t, ranking_entries> order;
  std::array<RankedRow, ranking_entries> rows;
};

// A column's range over the run: values strictly between -1000 and +1000
// only.
struct ValueRange {
  float maximum;
  float minimum;
};

enum RangeColumn : int {
  change_20_column,
  change_125_column,
  volume_balance_column,
  volume_accumulation_column,
  range_column_count,
};

extern RankingTable ranking_table;
extern std::array<ValueRange, range_column_count> column_ranges;

// Every order entry empty; every maximum -1e10, every minimum +1e10.
void reset_rankings();

// Widens the column's range with a value strictly between -1000 and 1000.
void note_range(int column, float value);

// Enters `value` into list `list` of length `n`, ranked by value x sign,
// descending. Equal keys keep arrival order, except at the bottom of a full
// list, where the newcomer displaces the last row. Returns the slot whose
// row the caller fills, or -1 when the list is full and the value ranks
// below its last row.
int16_t rank_insert(int16_t list, int16_t n, float value, int16_t sign);

// The integer part of (x - minimum) / (maximum - minimum) x 100 + 0.5, held
// to the 16-bit range; 100 when maximum equals minimum.
int16_t scale_to_range(float x, float maximum, float minimum);
int16_t scale_to_range(float x, const ValueRange& range);

// The 20- and 125-day changes of the close at day offset d of the loaded
// security: (close now / close then - 1) x 100, 0 when the close then is
// below 1.0.
struct PriceChanges {
  float change_20;
  float change_125;
};
PriceChanges price_changes(int16_t d);

// Fills the row of `slot` for the loaded security `ticker` (its first 8
// characters) at day offset d: its er, its price changes and the volume
// balance, volume accumulation and rsi of the day.
void fill_row(int16_t slot, int16_t d, float er, const char* ticker);
