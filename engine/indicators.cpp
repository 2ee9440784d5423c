#include "engine/indicators.h"

#include "lib/truncate.h"

IndicatorSeries indicators;

const std::array<NamedSeries, 16> indicator_series_list = {{
    {"fast_average", &IndicatorSeries::fast_average},
    {"medium_average", &IndicatorSeries::medium_average},
    {"slow_average", &IndicatorSeries::slow_average},
    {"average_spread", &IndicatorSeries::average_spread},
    {"trend_phase", nullptr, &IndicatorSeries::trend_phase},
    {"volume_average", nullptr, nullptr, &IndicatorSeries::volume_average},
    {"volume_accumulation", &IndicatorSeries::volume_accumulation},
    {"on_balance_volume", &IndicatorSeries::on_balance_volume},
    {"volume_balance", &IndicatorSeries::volume_balance},
    {"obv_high", &IndicatorSeries::obv_high},
    {"obv_low", &IndicatorSeries::obv_low},
    {"stochastic", &IndicatorSeries::stochastic},
    {"highest_high", &IndicatorSeries::highest_high},
    {"lowest_low", &IndicatorSeries::lowest_low},
    {"money_flow_index", &IndicatorSeries::money_flow_index},
    {"rsi", &IndicatorSeries::rsi},
}};

namespace {

constexpr int slots = PriceWindow::slots;
constexpr int first_slot = PriceWindow::first_offset_slot;  // day offset 0
constexpr int window_days = 21;  // accumulation, balance and stochastic window

// ---- trend stage ----

// The phase from the slope v and its change c alone. For v >= 0 the phase
// goes 1, 2, 3, 4 as c falls past v, -0.3 v and -v; for v < 0 it goes 4, 5,
// 6, 1 as c rises past v, 0 and -v. With s the change in the direction that
// counts (-c or c) and a = |v|, both are the number of thresholds -a, 0.3 a
// (0 when falling) and a that s has reached. Counting them takes no
// branches, which matters as the change moves at random. For a 16-bit v the
// double product 0.3 x v has the same integer part as 3 v / 10, so
// -c >= 0.3 v is -10 c >= 3 v exactly.
int16_t raw_phase(int16_t v, int32_t c) {
  static constexpr int16_t phases[2][4] = {{4, 5, 6, 1}, {1, 2, 3, 4}};
  const bool rising = v >= 0;
  const int32_t a = rising ? v : -v;
  const int32_t s = rising ? -c : c;
  const int reached = (s >= -a) + (10 * s >= (rising ? 3 * a : 0)) + (s >= a);
  return phases[rising][reached];
}

// The phase that raw phase r (row) becomes after the previous phase (column
// 1 ... 6; column 0 for any other value).
constexpr int16_t settled_phase[7][7] = {
    {0, 0, 0, 0, 0, 0, 0},  // no raw phase 0
    {1, 1, 1, 1, 1, 1, 1},
    {2, 2, 2, 2, 6, 6, 1},
    {3, 3, 3, 3, 5, 5, 4},
    {4, 4, 4, 4, 4, 4, 4},
    {5, 4, 4, 4, 5, 5, 5},
    {6, 2, 2, 1, 6, 6, 6},
};

// The averages, phase and slope carried from slot to slot.
struct Trend {
  float fast;
  float medium;
  float slow;
  int16_t phase;
  int16_t slope;
};

// The spread is stored for day offsets only, so it is formed only there; it
// is 0 while no positive close has moved the averages yet.
void store_trend(int s, const Trend& t, bool moved, IndicatorSeries& x) {
  if (s < first_slot) return;
  const int d = s - first_slot;
  x.fast_average[d] = t.fast;
  x.medium_average[d] = t.medium;
  x.slow_average[d] = t.slow;
  x.average_spread[d] =
      moved ? static_cast<float>((static_cast<double>(t.fast) / t.slow - 1.0) * 100.0) : 0.0f;
  x.trend_phase[d] = t.phase;
}

void advance_trend(Trend& t, float close) {
  const float fast = static_cast<float>(0.82 * t.fast + 0.18 * close);
  const float medium = static_cast<float>(0.9275 * t.medium + 0.0725 * close);
  const float slow = static_cast<float>(0.96 * t.slow + 0.04 * close);
  const int16_t slope =
      truncate_to_int16((static_cast<double>(medium) - t.medium) / medium * 10000.0);
  // classify without its guard, as the running phase is always 1 ... 6
  t.phase = settled_phase[raw_phase(slope, static_cast<int32_t>(slope) - t.slope)][t.phase];
  t.slope = slope;
  t.fast = fast;
  t.medium = medium;
  t.slow = slow;
}

// Leading slots without a positive close take the close of the slot after
// them; from the first positive close on, a slot without one keeps the
// values of the slot before it, so every day offset is written and the next
// day goes on from the last computed averages.
void trend_stage(const PriceWindow& w, IndicatorSeries& x) {
  const auto& close = w.close;
  Trend t{close[1], close[1], close[1], 1, 0};
  int s = 1;
  for (; s < slots && !(close[s] > 0); ++s) {
    const float next = s + 1 < slots ? close[s + 1] : 0.0f;
    t.fast = t.medium = t.slow = next;
    store_trend(s, t, false, x);
  }
  for (; s < slots; ++s) {
    if (close[s] > 0) advance_trend(t, close[s]);
    store_trend(s, t, true, x);
  }
}

// ---- volume and oscillator stage ----

// Where the high and the low of the slot close: +1 at the high, -1 at the
// low; 0 for a slot without range. It is a term of the day's money flow, so
// it stays in double until the flow is stored.
double close_location(const PriceWindow& w, int s) {
  const double high = w.high[s];
  const double low = w.low[s];
  const double close = w.close[s];
  if (!(high > low)) return 0.0;
  return ((close - low) - (high - close)) / (high - low);
}

void volume_average_and_accumulation(const PriceWindow& w, IndicatorSeries& x) {
  float average = static_cast<float>(w.volume[0]);
  float flow_sum = 0.0f;
  float volume_sum = 0.0f;
  DaySeries flow{};  // the day's location-weighted volume
  for (int s = 0; s < slots; ++s) {
    if (w.volume[s] > 0) average = static_cast<float>(0.095 * w.volume[s] + 0.905 * average);
    x.volume_average[s] = average;
    if (s < first_slot) continue;
    const int d = s - first_slot;
    flow[d] = 0.0f;
    x.volume_accumulation[d] = 0.0f;
    if (!(w.high[s] > 0 && w.low[s] > 0)) continue;
    flow[d] = static_cast<float>(close_location(w, s) * w.volume[s]);
    if (d < window_days) {
      flow_sum = static_cast<float>(static_cast<double>(flow_sum) + flow[d]);
      volume_sum = static_cast<float>(static_cast<double>(volume_sum) + w.volume[s]);
    } else {
      flow_sum =
          static_cast<float>(static_cast<double>(flow_sum) + flow[d] - flow[d - window_days]);
      volume_sum = static_cast<float>(static_cast<double>(volume_sum) + w.volume[s] -
                                      static_cast<double>(w.volume[s - window_days]));
    }
    if (volume_sum > 0)
      x.volume_accumulation[d] =
          static_cast<float>(static_cast<double>(flow_sum) / volume_sum * 100.0);
  }
}

// The highest (later slot wins on ties) of slots s - 20 ... s.
int highest_slot(const std::array<float, slots>& values, int s) {
  int best = s - (window_days - 1);
  for (int j = best + 1; j <= s; ++j)
    if (values[j] >= values[best]) best = j;
  return best;
}

int lowest_slot(const std::array<float, slots>& values, int s) {
  int best = s - (window_days - 1);
  for (int j = best + 1; j <= s; ++j)
    if (values[j] <= values[best]) best = j;
  return best;
}

// An extreme stays in use until it is 22 slots old; then the last 21 slots
// are scanned again.
void stochastic_stage(const PriceWindow& w, IndicatorSeries& x) {
  int high_slot = first_slot;
  int low_slot = first_slot;
  for (int s = first_slot; s < slots; ++s) {
    if (high_slot < s - window_days)
      high_slot = highest_slot(w.high, s);
    else if (w.high[s] >= w.high[high_slot])
      high_slot = s;
    if (low_slot < s - window_days)
      low_slot = lowest_slot(w.low, s);
    else if (w.low[s] <= w.low[low_slot])
      low_slot = s;
    const double highest = w.high[high_slot];
    const double lowest = w.low[low_slot];
    const double close = w.close[s];
    x.stochastic[s - first_slot] =
        highest > lowest && close > lowest
            ? static_cast<float>((close - lowest) / (highest - lowest) * 100.0)
            : 0.0f;
  }
}

// The day's volume in thousands, signed by the move of the close (0 for an
// unchanged close). Closes move at random, so the sign is a factor rather
// than a branch; the volume is never negative, so an unchanged close still
// gives +0.
float signed_volume(const PriceWindow& w, int s) {
  const int sign = (w.close[s] > w.close[s - 1]) - (w.close[s] < w.close[s - 1]);
  return static_cast<float>(sign) * static_cast<float>(w.volume[s] / 1000.0);
}

void on_balance_volume_stage(const PriceWindow& w, IndicatorSeries& x) {
  float balance = 1000.0f;
  float signed_sum = 0.0f;
  float volume_sum = 1.0f;
  DaySeries moves{};  // the signed volume of each day
  x.on_balance_volume[0] = x.obv_high[0] = x.obv_low[0] = balance;
  x.volume_balance[0] = 0.0f;
  for (int s = first_slot + 1; s < slots; ++s) {
    const int k = s - first_slot;
    if (!(w.close[s] > 0)) {
      x.on_balance_volume[k] = balance;
      moves[k] = 0.0f;
      x.volume_balance[k] = 0.0f;
      x.obv_high[k] = x.obv_high[k - 1];
      x.obv_low[k] = x.obv_low[k - 1];
      continue;
    }
    moves[k] = signed_volume(w, s);
    if (k <= window_days) {
      signed_sum = static_cast<float>(static_cast<double>(signed_sum) + moves[k]);
      volume_sum = static_cast<float>(static_cast<double>(volume_sum) + w.volume[s]);
    } else {
      signed_sum =
          static_cast<float>(static_cast<double>(signed_sum) - moves[k - window_days] + moves[k]);
      volume_sum = static_cast<float>(static_cast<double>(volume_sum) + w.volume[s] -
                                      static_cast<double>(w.volume[s - window_days]));
    }
    x.volume_balance[k] =
        volume_sum != 0
            ? static_cast<float>(static_cast<double>(signed_sum) * 1000.0 / volume_sum * 100.0)
            : 0.0f;
    balance = static_cast<float>(static_cast<double>(balance) + moves[k]);
    x.on_balance_volume[k] = balance;
    if (k < window_days) {
      x.obv_high[k] = x.obv_low[k] = balance;
    } else {
      x.obv_high[k] = balance > x.obv_high[k - 1] ? balance : x.obv_high[k - 1];
      x.obv_low[k] = balance < x.obv_low[k - 1] ? balance : x.obv_low[k - 1];
    }
  }
}

void running_extremes(const PriceWindow& w, IndicatorSeries& x) {
  float highest = w.high[first_slot];
  float lowest = w.low[first_slot];
  for (int s = first_slot; s < slots; ++s) {
    if (w.high[s] > highest) highest = w.high[s];
    if (w.low[s] < lowest && w.low[s] > 0) lowest = w.low[s];
    x.highest_high[s - first_slot] = highest;
    x.lowest_low[s - first_slot] = lowest;
  }
}

// 100 - 100 / (1 + R); R is 0 when there is nothing to divide by. R is a
// term of the index, not a stored value, so it is not rounded to float.
float index_of(float rising, float falling) {
  const double ratio = falling != 0 ? static_cast<double>(rising) / falling : 0.0;
  return static_cast<float>(100.0 - 100.0 / (1.0 + ratio));
}

// A close that does not rise counts as falling. Each slot's flow is formed
// once, on the rising or the falling side (the other side gets 0, which
// leaves a sum unchanged). A flow is a term of the sums, never stored, so it
// stays in double; the sums are stored floats. Every day's window then adds
// its 11 flows in slot order; the windows are summed side by side, one window
// position at a time.
void money_flow_stage(const PriceWindow& w, IndicatorSeries& x) {
  constexpr int first_flow_slot = first_slot - (money_flow_days - 1);
  std::array<double, slots - first_flow_slot> rising_flow;
  std::array<double, slots - first_flow_slot> falling_flow;
  for (int j = first_flow_slot; j < slots; ++j) {
    const double flow =
        (static_cast<double>(w.high[j]) + w.low[j] + w.close[j]) / 3.0 * w.volume[j];
    const bool rises = w.close[j] > w.close[j - 1];
    rising_flow[j - first_flow_slot] = rises ? flow : 0.0;
    falling_flow[j - first_flow_slot] = rises ? 0.0 : flow;
  }
  DaySeries rising{};
  DaySeries falling{};
  for (int k = 0; k < money_flow_days; ++k) {
    for (int d = 0; d < series_days; ++d) {
      rising[d] = static_cast<float>(rising[d] + rising_flow[d + k]);
      falling[d] = static_cast<float>(falling[d] + falling_flow[d + k]);
    }
  }
  for (int d = 0; d < series_days; ++d) x.money_flow_index[d] = index_of(rising[d], falling[d]);
}

// An unchanged close decays the falling average. Both averages are formed
// every day and the move of the close picks one, without a branch. The
// change is a term of the averages, kept in double.
void rsi_stage(const PriceWindow& w, IndicatorSeries& x) {
  const auto& close = w.close;
  float up = 0.0f;
  float down = 0.0f;
  for (int s = first_slot; s < slots; ++s) {
    const double change = static_cast<double>(close[s]) - close[s - 1];
    const float rising = static_cast<float>(0.25 * change + 0.75 * up);
    const float falling = static_cast<float>(-0.25 * change + 0.75 * down);
    up = change > 0 ? rising : up;
    down = change > 0 ? down : falling;
    x.rsi[s - first_slot] = index_of(up, down);
  }
}

}  // namespace

void compute_trend_stage(const PriceWindow& window, IndicatorSeries& series) {
  trend_stage(window, series);
}

void compute_volume_stage(const PriceWindow& window, IndicatorSeries& series) {
  volume_average_and_accumulation(window, series);
  stochastic_stage(window, series);
  on_balance_volume_stage(window, series);
  running_extremes(window, series);
  money_flow_stage(window, series);
  rsi_stage(window, series);
}

void compute_indicators(int16_t stage) {
  if (stage == 0 || stage == 1) compute_trend_stage(price_window, indicators);
  if (stage == 0 || stage == 2) compute_volume_stage(price_window, indicators);
}

int16_t classify(int16_t slope, int32_t change, int16_t previous) {
  const int column = previous >= 1 && previous <= 6 ? previous : 0;
  return settled_phase[raw_phase(slope, change)][column];
}

double trend_slope(int16_t n, int16_t e, std::span<const float> series) {
  if (n < 1) return 0.0;
  double sx = 0.0;
  double sxx = 0.0;
  float sy = 0.0f;
  float sxy = 0.0f;
  for (int x = 1; x <= n; ++x) {
    sx += x;
    sxx += static_cast<double>(x) * x;
    const int i = e - n + x;
    if (i < 0 || i >= static_cast<int>(series.size())) continue;
    sy = static_cast<float>(static_cast<double>(sy) + series[i]);
    sxy = static_cast<float>(static_cast<double>(sxy) + static_cast<double>(x) * series[i]);
  }
  return (n * static_cast<double>(sxy) - sx * sy) / sxx;
}

int16_t is_highest(std::span<const float> series, int16_t n, int16_t i) {
  if (i < 0 || i >= static_cast<int>(series.size())) return 0;
  for (int k = 1; k < n && i - k >= 0; ++k)
    if (!(series[i - k] <= series[i])) return 0;
  return 1;
}

int16_t is_lowest(std::span<const float> series, int16_t n, int16_t i) {
  if (i < 0 || i >= static_cast<int>(series.size())) return 0;
  for (int k = 1; k < n && i - k >= 0; ++k)
    if (!(series[i - k] >= series[i])) return 0;
  return 1;
}
