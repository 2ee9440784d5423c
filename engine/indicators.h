// The indicator series of a security, computed from its price window; the
// program-wide `indicators` are those of price_window, the security loaded
// last. Day offset d (0 ... 165, 165 the latest day) is window slot d + 180;
// volume_average alone is indexed by slot.
//
// Arithmetic: every series entry and every running value is a 32-bit float;
// each step is evaluated in double and rounded once when its result is
// stored, and truncations go toward zero. Terms that are never stored (the
// close location of the money flow, the rsi's change, a slot's money flow,
// the ratio of an index) stay in double within their expression. The build keeps the optimiser from
// contracting or reordering float expressions, so the values are the same
// in every build.
//
// Every computation overwrites all day offsets of its series; nothing is
// allocated, every series is one pass over the window.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "engine/price_window.h"

constexpr int series_days = PriceWindow::slots - PriceWindow::first_offset_slot;  // 166

using DaySeries = std::array<float, series_days>;

constexpr int money_flow_days = 11;  // the slots each money flow index sums

// The fifteen series of one security; indicators, below, holds those of the
// security loaded last.
struct IndicatorSeries {
  // Trend stage.
  DaySeries fast_average;    // exponential average of the close, new weight 0.18
  DaySeries medium_average;  // new weight 0.0725
  DaySeries slow_average;    // new weight 0.04
  DaySeries average_spread;  // (fast / slow - 1) x 100
  std::array<int16_t, series_days> trend_phase;  // 1 ... 6, see classify

  // Volume and oscillator stage.
  std::array<float, PriceWindow::slots> volume_average;  // by slot, new weight 0.095
  DaySeries volume_accumulation;  // 21-day close-location-weighted volume, % of volume
  DaySeries on_balance_volume;    // up/down volume in thousands, 1000 at d = 0
  DaySeries volume_balance;       // 21-day up/down volume, % of volume
  DaySeries obv_high;             // running extremes of on_balance_volume from d = 20
  DaySeries obv_low;
  DaySeries stochastic;        // 21-day stochastic of the close, %
  DaySeries highest_high;      // running highest high from d = 0
  DaySeries lowest_low;        // from the low of d = 0, falling to any lower low above 0
  DaySeries money_flow_index;  // 11-day money flow index
  DaySeries rsi;               // relative strength index, weight 0.25
};

// The series of the security loaded last (of price_window), program-wide as
// the window is.
extern IndicatorSeries indicators;

// Every series by name, in the order of the struct: a day series of floats,
// the phases, or the one series indexed by slot. Exactly one member is set.
struct NamedSeries {
  const char* name;
  DaySeries IndicatorSeries::*by_day = nullptr;
  std::array<int16_t, series_days> IndicatorSeries::*phase = nullptr;
  std::array<float, PriceWindow::slots> IndicatorSeries::*by_slot = nullptr;
};
extern const std::array<NamedSeries, 16> indicator_series_list;

// The stages on a given window and series record: the trend stage writes the
// three averages, the spread and the phase; the volume and oscillator stage
// all the others. Each overwrites every entry of its series.
void compute_trend_stage(const PriceWindow& window, IndicatorSeries& series);
void compute_volume_stage(const PriceWindow& window, IndicatorSeries& series);

// On price_window into indicators: stage 0 computes both stages, 1 the
// trend stage, 2 the volume and oscillator stage; the stages are
// independent. Other values do nothing.
void compute_indicators(int16_t stage);

// The phase of the medium average from its slope v (ten-thousandths per day),
// the change of the slope since the day before and the previous phase:
// 1 rising faster, 2 rising, 3 rising slower, 4 turning down, 5 falling,
// 6 falling slower, with the previous phase settling the turns.
int16_t classify(int16_t slope, int32_t change, int16_t previous);

// Least-squares-style slope of series[e - n + 1 ... e] against x = 1 ... n:
// (n Sxy - Sx Sy) / Sxx, the denominator being the plain sum of x squared.
// Entries outside the series count as absent. n < 1 gives 0.
double trend_slope(int16_t n, int16_t e, std::span<const float> series);

// 1 when series[i] is at least (is_highest) or at most (is_lowest) each of
// the n - 1 values before it that lie in the series; ties count. 0 when i is
// outside the series.
int16_t is_highest(std::span<const float> series, int16_t n, int16_t i);
int16_t is_lowest(std::span<const float> series, int16_t n, int16_t i);
