/*
 * Builds the action list, plain or weighted, by walking the security list and keeping each rated
 * security with a turn signal strong enough to list. The pass collects entries and run totals in
 * two globals, which the output stage then prints or shows. Weighted runs also order entries by
 * weight and need a second step after the walk, because the scaled weights and the up/down ratio
 * depend on totals of the whole run. The report frees the entries once output is done.
 */
#include "exprpt/action_lists.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "engine/indicators.h"
#include "engine/price_history.h"
#include "engine/price_window.h"
#include "engine/security_rating.h"
#include "exprpt/action_pages.h"
#include "exprpt/report_pages.h"
#include "lib/number_text.h"
#include "lib/truncate.h"

std::vector<ActionEntry> action_entries;
ActionRun action_run;

namespace {

// Applies to weighted lists only; an er of exactly 90 is still listed.
constexpr int16_t weighted_minimum_er = 90;
constexpr int16_t strong_er = 94;  // strong above it
constexpr int16_t plain_list_screen_full = 20;
// The days a weighted signal looks at: the lookback and the turn's window.
constexpr int most_signal_days = 16;

// The weight of the loaded security at day offset 165: the level and the
// five-day trend of the volume accumulation and the volume balance.
float signal_weight(Signal signal) {
  const int16_t t = latest_day_offset;
  const double weight = 5.0 * trend_slope(5, t, indicators.volume_accumulation) +
                        5.0 * trend_slope(5, t, indicators.volume_balance) +
                        indicators.volume_accumulation[t] + indicators.volume_balance[t];
  const float stored = static_cast<float>(weight);
  return signal == down_signal ? -stored : stored;
}

void widen(float weight, float& maximum, float& minimum) {
  // Two separate tests, not an else, because the first weight of a run may have to set both
  // limits.
  if (weight > maximum) maximum = weight;
  if (weight < minimum) minimum = weight;
}

// Plain entries keep the order of the security list. Weighted ones go in by falling weight, up and
// down signals mixed, while the limits and strong counts are kept per direction.
void file_entry(int16_t weighted, const ActionEntry& entry, int16_t er) {
  ++action_run.count;
  if (weighted == 0) {
    action_entries.push_back(entry);
    return;
  }
  if (entry.signal == up_signal) {
    widen(entry.weight, action_run.up_maximum, action_run.up_minimum);
    if (er > strong_er) ++action_run.strong_up;
  } else {
    widen(entry.weight, action_run.down_maximum, action_run.down_minimum);
    if (er > strong_er) ++action_run.strong_down;
  }
  // The strict comparison puts a new entry after those of equal weight: a 5 added to 8, 5, 3 lands
  // just before the 3.
  auto place = std::find_if(action_entries.begin(), action_entries.end(),
                            [&](const ActionEntry& e) { return e.weight < entry.weight; });
  action_entries.insert(place, entry);
}

void make_ratio_text() {
  const int strong = action_run.strong_up + action_run.strong_down;
  int up = 0, down = 0;
  // Without strong signals the text reads 0 - 0, which also avoids dividing by zero. Otherwise
  // down is the remainder, so the two add up to 100: 2 up and 1 down give 67 - 33.
  if (strong >= 1) {
    up = truncate_to_int16(static_cast<double>(action_run.strong_up) / strong * 100.0 + 0.5);
    down = 100 - up;
  }
  std::snprintf(action_run.ratio_text, sizeof action_run.ratio_text,
                "Up - Down Signal Ratio %d - %d", up, down);
}

int16_t output_stage(int16_t weighted, int16_t ask_output) {
  if (ask_output == 0)
    return print_action_list(weighted, report_date, action_entries, false, action_run.ratio_text);
  // A plain list of up to 19 entries gets its own prompt; from 20 on, or when weighted, the
  // general one is used.
  const bool whole_list_shown = weighted == 0 && action_run.count < plain_list_screen_full;
  switch (ask_print_or_show(whole_list_shown ? action_list_prompt : print_or_show_prompt)) {
    case OutputChoice::print:
      return print_action_list(weighted, report_date, action_entries, true, action_run.ratio_text);
    case OutputChoice::show:
      show_action_pages(weighted, report_date, action_run.count, action_entries,
                        action_run.ratio_text);
      return 0;
    case OutputChoice::leave:
      return 0;
  }
  return 0;
}

}  // namespace

// `text` needs room for 12 bytes. The extra blank before the marker of two-digit values lines the
// stars up: "100 **" above "98  **".
void action_er_text(int16_t er, char* text) {
  const char* marker = er == 100              ? " **"
                       : er == 98 || er == 99 ? "  **"
                       : er >= 95 && er <= 97 ? "  *"
                                              : "";
  std::snprintf(text, 12, "%d%s", er, marker);
}

// Looks for a turn near day t and keeps it as the signal unless a stronger opposite rating cancels
// it. Both er values are set in every case, even without a signal, so callers must test `signal`
// as well.
void find_signal(int16_t weighted, int16_t t, int16_t lookback_days, Signal& signal, int16_t& er,
                 int16_t& opposite_er, const RatingsOfDay& ratings) {
  signal = no_signal;
  float best = 0;
  float opposite_of_t = 0;
  // Stage 1 comes before detect_turn; stage 2 is computed only once a turn is found, and before
  // any day is rated.
  compute_indicators(1);
  Signal turn = no_signal;
  int16_t turn_day = t;
  detect_turn(t, turn, weighted != 0 ? 3 : 1, turn_day);
  if (turn != no_signal) {
    compute_indicators(2);
    int n = lookback_days;
    // A weighted run also covers the days since the turn: a lookback of 5 with t = 165 and
    // turn_day = 163 gives 7 days. The cap below keeps i inside `opposite`.
    if (weighted != 0) n += t - turn_day;
    n = std::min(n, most_signal_days);
    std::array<float, most_signal_days> opposite{};
    int best_day = 0;
    for (int i = 0; i < n; ++i) {
      const DayRatings day = ratings(static_cast<int16_t>(t - i));
      const float along = turn == up_signal ? day.upside : day.downside;
      opposite[i] = turn == up_signal ? day.downside : day.upside;
      if (i == 0) opposite_of_t = opposite[i];
      // On a tie the day nearest t stays the best, since i runs backwards in time.
      if (along > best) {
        best = along;
        best_day = i;
      }
    }
    bool cancelled = false;
    // Only days from the best one up to t can cancel. If the best is at i = 2, a higher opposite
    // rating at i = 1 cancels the signal, while one at i = 3 does not.
    for (int i = 0; i <= best_day && i < n; ++i) cancelled = cancelled || opposite[i] > best;
    if (!cancelled) signal = turn;
  }
  // The signal's er comes from its best day, the opposite one from day t alone.
  er = er_of(best);
  opposite_er = er_of(opposite_of_t);
}

// Turns each weight into a 0 to 99 text within the range of its own direction. With limits 20 and
// 60, a weight of 50 gives 30 / 40 * 100 = 75.
void scale_weights(std::vector<ActionEntry>& entries, float up_maximum, float up_minimum,
                   float down_maximum, float down_minimum) {
  for (ActionEntry& entry : entries) {
    const bool up = entry.signal == up_signal;
    const double minimum = up ? up_minimum : down_minimum;
    const double range = (up ? up_maximum : down_maximum) - minimum;
    int wt = 99;
    // A range near zero, as with a single entry in a direction, would divide by almost nothing, so
    // such entries keep 99. The top weight computes to 100 and is cut to 99.
    if (!(range > -0.1 && range < 0.1))
      wt = std::min<int>(99, truncate_to_int16((entry.weight - minimum) / range * 100.0 + 0.05));
    std::snprintf(entry.wt_text, sizeof entry.wt_text, "%d", wt);
  }
}

// Swapping with an empty vector releases the storage, which clear() would keep.
void free_action_entries() { std::vector<ActionEntry>().swap(action_entries); }

// Returns true when the walk was stopped; the weights are then left unscaled and the ratio text is
// not made. Each call starts by discarding the entries and totals of the previous run.
bool action_list_pass(int16_t weighted, ActionPassProgress& progress, const DayRater& rater) {
  free_action_entries();
  action_run = ActionRun{};
  report_date = report_date_start;
  const bool stopped = walk_security_list(progress, [&](const char* ticker,
                                                        const SecurityRecord& record) {
    if (!is_rated(record)) return;
    progress.security_shown(ticker, record);
    int16_t first_day = 0, last_used_day = 0;
    char name[price_name_size];
    if (load_price_history(ticker, first_day, last_used_day, name) != price_history_loaded) {
      progress.security_not_listed();
      return;
    }
    // Moves up to the newest day used by any loaded security, including those that are not listed
    // in the end.
    report_date = std::max(report_date, last_used_day);
    Signal signal = no_signal;
    int16_t er = 0, opposite_er = 0;
    find_signal(weighted, latest_day_offset, lookback_days(first_day, last_used_day), signal, er,
                opposite_er, [&](int16_t d) { return rater(ticker, d); });
    // The er must beat the opposite one, so 92 against 92 is dropped.
    if (signal == no_signal || er <= opposite_er || (weighted != 0 && er < weighted_minimum_er)) {
      progress.security_not_listed();
      return;
    }
    ActionEntry entry;
    entry.signal = signal;
    if (weighted != 0) entry.weight = signal_weight(signal);
    std::snprintf(entry.ticker, sizeof entry.ticker, "%s", ticker);
    std::snprintf(entry.op, sizeof entry.op, "%s", record.op);
    std::snprintf(entry.name, sizeof entry.name, "%s", record.name);
    std::snprintf(entry.signal_text, sizeof entry.signal_text, "%s",
                  signal == up_signal ? "UP" : "DOWN");
    action_er_text(er, entry.er_text);
    entry.close = price_window.close[PriceWindow::slots - 1];
    format_price(entry.close, entry.price_text);
    file_entry(weighted, entry, er);
    progress.entry_listed(entry);
  });
  if (stopped) return true;
  if (weighted != 0) {
    make_ratio_text();
    progress.ratio_shown(action_run.ratio_text);
    // Has to wait for the end of the walk, since any later entry could still widen the limits.
    scale_weights(action_entries, action_run.up_maximum, action_run.up_minimum,
                  action_run.down_maximum, action_run.down_minimum);
  }
  return false;
}

int16_t action_list_report(int16_t weighted, int16_t ask_output) {
  return with_hidden_cursor([&] {
    ActionComputingScreen screen(weighted != 0);
    OpenSecurityList list;
    const int16_t result =
        action_list_pass(weighted, screen) ? int16_t{1} : output_stage(weighted, ask_output);
    // Comes after the output stage, which still reads action_entries. The result is 1 for a
    // stopped pass, else whatever the output stage returned.
    list.close();
    free_action_entries();
    return result;
  });
}
