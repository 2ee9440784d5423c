/*
 * Copies the loaded price window and its indicator series into a ChartData and evaluates the rules
 * again for each day that has four days before it. Two ways of counting meet here: a day offset d
 * starts at 0, while the price window also holds earlier days, so offset d lies in slot d +
 * first_offset_slot. The caller must have loaded the security and computed its indicators first,
 * since both are read from shared globals.
 */
#include "tools/zeldata/chart_data.h"

#include "engine/price_window.h"
#include "tools/zeldata/cp437_text.h"

namespace {

constexpr int16_t first_rated_day = 4;  // the rules read four day offsets back
constexpr int trend_phase_slot = 0;

void sort_fired_rules(int16_t d, const RuleIds& ids, ChartDay& day) {
  for (int slot = trend_phase_slot + 1; slot < rule_count; ++slot) {
    int16_t id = ids[static_cast<size_t>(slot)];
    if (id == 0) continue;
    // The code packs two likelihoods into one number: 7030 gives up 70 and down 30, so the rule
    // goes to up_rules. Equal halves go to neither list.
    int16_t code = likelihood_code(id, d);
    int up = code / 100, down = code % 100;
    if (up > down) day.up_rules.push_back(id);
    if (down > up) day.down_rules.push_back(id);
  }
}

bool has_close(int slot) { return price_window.close[static_cast<size_t>(slot)] > 0; }

// The first day offset whose close differs from a close the day before.
int16_t first_close_change() {
  for (int16_t d = 0; d < series_days; ++d) {
    const int s = d + PriceWindow::first_offset_slot;
    if (has_close(s) && has_close(s - 1) &&
        price_window.close[static_cast<size_t>(s)] != price_window.close[static_cast<size_t>(s - 1)])
      return d;
  }
  return series_days;
}

// The first day offset whose money flow span has a close on every day.
int16_t first_full_money_flow_span() {
  int run = 0;  // days with a close up to the slot
  // Starting 10 slots early lets offset 0 qualify. If the first close is at offset 4 and none is
  // missing after it, the eleventh falls on offset 14.
  for (int s = PriceWindow::first_offset_slot - (money_flow_days - 1); s < PriceWindow::slots; ++s) {
    run = has_close(s) ? run + 1 : 0;
    if (run >= money_flow_days && s >= PriceWindow::first_offset_slot)
      return static_cast<int16_t>(s - PriceWindow::first_offset_slot);
  }
  return series_days;
}

}  // namespace

ChartData chart_of_loaded_security(const std::string& symbol, const char* name, uint64_t volume_scale) {
  ChartData chart;
  chart.symbol = symbol;
  chart.name = cp437_to_utf8_text(name);
  chart.rsi_from = first_close_change();
  chart.money_flow_from = first_full_money_flow_span();
  for (int16_t d = 0; d < series_days; ++d) {
    const size_t i = static_cast<size_t>(d), s = i + PriceWindow::first_offset_slot;
    ChartDay& day = chart.days[i];
    day.day = price_window.day[s];
    day.high = price_window.high[s];
    day.low = price_window.low[s];
    day.close = price_window.close[s];
    day.volume = double(price_window.volume[s]) * double(volume_scale);
    day.fast_average = indicators.fast_average[i];
    day.medium_average = indicators.medium_average[i];
    day.slow_average = indicators.slow_average[i];
    // Unlike the other indicator series, this one is indexed by window slot, not day offset.
    day.volume_average = double(indicators.volume_average[s]) * double(volume_scale);
    day.rsi = indicators.rsi[i];
    day.money_flow_index = indicators.money_flow_index[i];
    if (d < first_rated_day) continue;
    RuleIds ids{};
    evaluate_rules(d, day.upside_rating, day.neutral_rating, day.downside_rating, ids);
    day.rated = true;
    sort_fired_rules(d, ids, day);
  }
  return chart;
}
