/*
 * Judges one trading day by running a table of small rule functions and folding what they return
 * into three ratings. evaluate_rules pairs the day offset with its window slot in a RuleDay, calls
 * the rules by slot, then hands the nonzero codes to combine_likelihoods in slot order. The rules
 * see only the RuleDay, so none depends on another's result. both_tested and
 * second_only_if_first_silent settle which outcome stands when both conditions of a rule hold.
 * likelihood_code finds a code again from an identifier, using the same table and the same
 * money_flow_code as the rules.
 */
#include "engine/rules.h"

#include <algorithm>

#include "engine/indicators.h"
#include "engine/price_window.h"
#include "lib/truncate.h"

namespace {

constexpr int first_slot = PriceWindow::first_offset_slot;
constexpr int earliest_day = 4;  // the rules read four day offsets back
// The count includes the day itself, so an extreme at slot s spans slots s - 20 to s.
constexpr int16_t extreme_days = 21;

// An identifier and its code travel together: the identifier is reported in rule_ids, the code is
// folded into the ratings. Code 0 marks silence, so an outcome that fires needs a nonzero code.
struct Outcome {
  int16_t id = 0;
  int16_t code = 0;  // 0: silent
};

constexpr Outcome silent{};

// Every outcome with a fixed likelihood code, by rule slot. The money flow
// turns 181 and 182 are not here: money_flow_code works theirs out.
constexpr Outcome fixed_outcomes[] = {
    {151, 4518}, {152, 2533}, {153, 1750}, {154, 1750}, {155, 3325}, {156, 4321},  // 0
    {157, 4720}, {158, 2047},                                                      // 1
    {159, 4720}, {160, 2047},                                                      // 2
    {161, 4720}, {162, 2047},                                                      // 3
    {163, 4720}, {164, 2047},                                                      // 4
    {165, 7010}, {166, 1070},                                                      // 5
    {167, 9003}, {168, 390},                                                       // 6
    {169, 7015}, {170, 1570},                                                      // 7
    {171, 9003}, {172, 390},                                                       // 8
    {173, 9003}, {174, 390},                                                       // 9
    {175, 7015}, {176, 1570},                                                      // 10
    {186, 7015}, {187, 1570},                                                      // 11
    {177, 7015}, {178, 1570},                                                      // 12
    {179, 7010}, {180, 1070},                                                      // 13
    {183, 8510}, {184, 1085},                                                      // 14
};

// Searches by identifier, so the order of the table rows does not matter. The result 0 covers 150,
// 181, 182 and unknown numbers; fixed rejects it when compiling, likelihood_code passes it on at
// run time.
constexpr int16_t fixed_code(int16_t id) {
  for (const Outcome& outcome : fixed_outcomes)
    if (outcome.id == id) return outcome.code;
  return 0;
}

// The outcome `id` with its fixed code, looked up when compiling: an
// identifier without one does not compile.
consteval Outcome fixed(int16_t id) {
  const int16_t code = fixed_code(id);
  if (code == 0) throw "no fixed likelihood code";
  return {id, code};
}

// Two outcomes that are both tested: the second stands when both hold.
Outcome both_tested(bool first, Outcome a, bool second, Outcome b) {
  // The second condition is looked at first, which is what lets it win when both hold.
  if (second) return b;
  return first ? a : silent;
}

// The second outcome is tested only when the first did not fire.
Outcome second_only_if_first_silent(bool first, Outcome a, bool second, Outcome b) {
  // Here the first outcome wins a tie, the reverse of both_tested. Swapping the two helpers
  // changes results on flat prices, where the close is the 21-day low and high at once.
  if (first) return a;
  return second ? b : silent;
}

// The day a rule looks at: day offset d, slot s = d + 180, of a window and
// its series.
struct RuleDay {
  // Window and series are borrowed for the length of one evaluation. They must describe the same
  // security, and s must stay d + 180, because the rules mix both indexes in one condition.
  const PriceWindow& w;
  const IndicatorSeries& x;
  int d;
  int s;
};

int16_t close_is_lowest(const RuleDay& day) { return is_lowest(day.w.close, extreme_days, day.s); }
int16_t close_is_highest(const RuleDay& day) {
  return is_highest(day.w.close, extreme_days, day.s);
}

Outcome trend_phase_rule(const RuleDay& day) {
  static constexpr Outcome phases[6] = {fixed(151), fixed(152), fixed(153),
                                        fixed(154), fixed(155), fixed(156)};
  const int phase = day.x.trend_phase[day.d];
  // The range test guards the array index; a phase of 0 or any other number outside 1 to 6 is
  // silent. Phases 3 and 4 share code 1750 but keep separate identifiers.
  return phase >= 1 && phase <= 6 ? phases[phase - 1] : silent;
}

// The close reaching or passing an average from the other side.
Outcome close_crosses(const DaySeries& average, const RuleDay& day, Outcome up, Outcome down) {
  const auto& close = day.w.close;
  const int d = day.d, s = day.s;
  // Today's comparison includes equality, yesterday's does not. With the average at 20, closes of
  // 19 then 20 cross up, and a following close of 21 does not fire again because yesterday was no
  // longer below. Yesterday cannot be on both sides, so the two outcomes exclude each other.
  return both_tested(close[s] >= average[d] && close[s - 1] < average[d - 1], up,
                     close[s] <= average[d] && close[s - 1] > average[d - 1], down);
}

Outcome medium_cross_rule(const RuleDay& day) {
  return close_crosses(day.x.medium_average, day, fixed(157), fixed(158));
}
Outcome slow_cross_rule(const RuleDay& day) {
  return close_crosses(day.x.slow_average, day, fixed(159), fixed(160));
}
Outcome fast_cross_rule(const RuleDay& day) {
  return close_crosses(day.x.fast_average, day, fixed(161), fixed(162));
}

Outcome price_run_rule(const RuleDay& day) {
  const auto& c = day.w.close;
  // The volume average is indexed by slot, like the window, while the other series the rules read
  // are indexed by day offset.
  const auto& v = day.x.volume_average;
  const int s = day.s;
  const bool volume_rising = v[s - 3] < v[s - 2] && v[s - 2] < v[s - 1] && v[s - 1] < v[s];
  // The volume average must rise strictly on three successive days, but closes may stay level.
  // Closes of 10, 10, 10, 10 therefore satisfy both conditions and give 164.
  return both_tested(
      volume_rising && c[s - 3] <= c[s - 2] && c[s - 2] <= c[s - 1] && c[s - 1] <= c[s],
      fixed(163),
      volume_rising && c[s - 3] >= c[s - 2] && c[s - 2] >= c[s - 1] && c[s - 1] >= c[s],
      fixed(164));
}

Outcome stochastic_rule(const RuleDay& day) {
  const auto& k = day.x.stochastic;
  const auto& spread = day.x.average_spread;
  const int d = day.d;
  // The index must leave its zone while the spread moves strictly the same way: 19.9 to 20 with
  // the spread going from 1 to 1.5 gives 165, with a level spread nothing.
  return both_tested(k[d] >= 20 && k[d - 1] < 20 && spread[d - 1] < spread[d], fixed(165),
                     k[d] <= 80 && k[d - 1] > 80 && spread[d - 1] > spread[d], fixed(166));
}

Outcome obv_divergence_rule(const RuleDay& day) {
  const auto& obv = day.x.on_balance_volume;
  // The close makes a 21-day extreme that on-balance volume does not share. The close is looked up
  // by slot, the volume series by day offset.
  return second_only_if_first_silent(
      close_is_lowest(day) == 1 && is_lowest(obv, extreme_days, day.d) == 0, fixed(167),
      close_is_highest(day) == 1 && is_highest(obv, extreme_days, day.d) == 0, fixed(168));
}

// The gap is an absolute price difference of a quarter.
Outcome gap_rule(const RuleDay& day) {
  const auto& w = day.w;
  const int s = day.s;
  // The comparison is strict: a high of 10 followed by a low of 10.25 is no gap. Both conditions
  // can hold only if a record has its low above its high, and then 170 stands.
  return both_tested(w.high[s - 1] + 0.25 < w.low[s], fixed(169), w.low[s - 1] - 0.25 > w.high[s],
                     fixed(170));
}

Outcome accumulation_rule(const RuleDay& day) {
  const auto& accumulation = day.x.volume_accumulation;
  // The sign must oppose the price extreme, and an accumulation of exactly 0 fires neither
  // outcome.
  return second_only_if_first_silent(
      close_is_lowest(day) == 1 && accumulation[day.d] > 0, fixed(171),
      close_is_highest(day) == 1 && accumulation[day.d] < 0, fixed(172));
}

Outcome spread_divergence_rule(const RuleDay& day) {
  const auto& spread = day.x.average_spread;
  return second_only_if_first_silent(close_is_lowest(day) == 1 && spread[day.d] > 0, fixed(173),
                                     close_is_highest(day) == 1 && spread[day.d] < 0, fixed(174));
}

Outcome running_extreme_obv_rule(const RuleDay& day) {
  const auto& w = day.w;
  const auto& x = day.x;
  const int d = day.d, s = day.s;
  // The price tests are exact float comparisons, so the running extremes must hold the very values
  // stored in the window. On-balance volume must be strictly inside its own extreme.
  return both_tested(
      w.low[s] == x.lowest_low[d] && x.on_balance_volume[d] > x.obv_low[d], fixed(175),
      w.high[s] == x.highest_high[d] && x.on_balance_volume[d] < x.obv_high[d], fixed(176));
}

Outcome running_extreme_volume_rule(const RuleDay& day) {
  const auto& w = day.w;
  const auto& x = day.x;
  const int d = day.d, s = day.s;
  // Strictly more than twice the average: against an average of 1000, a volume of 2000 is not
  // heavy and 2001 is.
  const bool heavy = w.volume[s] > 2.0 * x.volume_average[s];
  return both_tested(heavy && w.high[s] == x.highest_high[d], fixed(186),
                     heavy && w.low[s] == x.lowest_low[d], fixed(187));
}

Outcome obv_extreme_rule(const RuleDay& day) {
  const auto& w = day.w;
  const auto& x = day.x;
  const int d = day.d, s = day.s;
  // The mirror of running_extreme_obv_rule: here on-balance volume stands at its extreme while the
  // price falls short of its own. If its high and low coincide and the price is between its
  // extremes, both hold and 178 stands.
  return both_tested(
      w.high[s] < x.highest_high[d] && x.on_balance_volume[d] == x.obv_high[d], fixed(177),
      w.low[s] > x.lowest_low[d] && x.on_balance_volume[d] == x.obv_low[d], fixed(178));
}

Outcome spread_run_rule(const RuleDay& day) {
  const auto& a = day.x.average_spread;
  const int d = day.d;
  // Both steps must be strict, so spreads of 1, 2, 2 give neither outcome.
  const bool widening = a[d - 2] < a[d - 1] && a[d - 1] < a[d];
  const bool narrowing = a[d - 2] > a[d - 1] && a[d - 1] > a[d];
  return both_tested(widening, fixed(179), narrowing, fixed(180));
}

// A turn of the money flow index, else a crossing of 20 or 80.
Outcome money_flow_rule(const RuleDay& day) {
  const auto& m = day.x.money_flow_index;
  const int d = day.d;
  // The middle day d - 2 is the peak: level or rising before it, no higher the day after, strictly
  // lower today. Values 60, 70, 75, 74, 73 make a top. Reading d - 4 is what sets earliest_day.
  const bool top = m[d - 4] <= m[d - 3] && m[d - 3] <= m[d - 2] && m[d - 2] > 70 &&
                   m[d - 1] <= m[d - 2] && m[d] < m[d - 1];
  const bool bottom = m[d - 4] >= m[d - 3] && m[d - 3] >= m[d - 2] && m[d - 2] < 30 &&
                      m[d - 1] >= m[d - 2] && m[d] > m[d - 1];
  const Outcome turn = both_tested(top, {181, money_flow_code(true, m[d - 2])}, bottom,
                                   {182, money_flow_code(false, m[d - 2])});
  // Testing the code is enough, since a turn past 70 or 30 puts at least 73 percent on one side.
  // Returning here puts turns before crossings: 81, 85, 90, 86, 79 gives 181 although it also
  // falls through 80.
  if (turn.code != 0) return turn;
  // Unlike in stochastic_rule both sides are strict, so a move from 19 to exactly 20 is silent.
  return both_tested(m[d] > 20 && m[d - 1] < 20, fixed(183), m[d] < 80 && m[d - 1] > 80,
                     fixed(184));
}

using Rule = Outcome (*)(const RuleDay& day);

// By slot.
constexpr Rule rules[rule_count] = {
    trend_phase_rule,
    medium_cross_rule,
    slow_cross_rule,
    fast_cross_rule,
    price_run_rule,
    stochastic_rule,
    obv_divergence_rule,
    gap_rule,
    accumulation_rule,
    spread_divergence_rule,
    running_extreme_obv_rule,
    running_extreme_volume_rule,
    obv_extreme_rule,
    spread_run_rule,
    money_flow_rule,
};

}  // namespace

void evaluate_rules(int16_t d, float& upside_rating, float& neutral_rating, float& downside_rating,
                    RuleIds& rule_ids) {
  evaluate_rules(price_window, indicators, d, upside_rating, neutral_rating, downside_rating,
                 rule_ids);
}

void evaluate_rules(const PriceWindow& window, const IndicatorSeries& series, int16_t d,
                    float& upside_rating, float& neutral_rating, float& downside_rating,
                    RuleIds& rule_ids) {
  std::array<int16_t, rule_count> codes{};
  rule_ids.fill(0);
  // Both bounds protect the array reads in the rules. Outside them the codes stay 0 and the start
  // ratings are returned unchanged.
  if (d >= earliest_day && d < series_days) {
    const RuleDay day{window, series, d, d + first_slot};
    for (int slot = 0; slot < rule_count; ++slot) {
      const Outcome outcome = rules[slot](day);
      rule_ids[slot] = outcome.id;
      codes[slot] = outcome.code;
    }
  }
  upside_rating = 0.33f;
  neutral_rating = 0.34f;
  downside_rating = 0.33f;
  for (int16_t code : codes)
    if (code != 0) combine_likelihoods(code, upside_rating, neutral_rating, downside_rating);
  // Slot 0 otherwise holds a trend phase identifier, 151 to 156, so 150 cannot be mistaken for
  // one. If any other rule fired, a silent phase leaves 0 there.
  if (std::all_of(rule_ids.begin(), rule_ids.end(), [](int16_t id) { return id == 0; }))
    rule_ids[0] = no_rule_fired;
}

void combine_likelihoods(int16_t code, float& upside_rating, float& neutral_rating,
                         float& downside_rating) {
  // Integer division and remainder split the code: 4518 gives 0.45 up and 0.18 down, leaving 0.37
  // neutral.
  const float up = static_cast<float>((code / 100) / 100.0);
  const float down = static_cast<float>((code % 100) / 100.0);
  const float neutral = static_cast<float>(1.0 - (static_cast<double>(up) + down));
  const float total = static_cast<float>(static_cast<double>(upside_rating) * up +
                                         static_cast<double>(neutral_rating) * neutral +
                                         static_cast<double>(downside_rating) * down);
  // Written as a negation so that a total that is not a number also leaves the ratings alone. Code
  // 90 on ratings 1, 0, 0 gives a total of 0 and would otherwise divide by it.
  if (!(total > 0)) return;
  // The total is complete before the first rating is overwritten, and each line reads only its own
  // old rating. Code 4518 on the start ratings gives a total of 0.3337 and an upside of 0.1485 /
  // 0.3337, about 0.445.
  upside_rating = static_cast<float>(static_cast<double>(upside_rating) * up / total);
  neutral_rating = static_cast<float>(static_cast<double>(neutral_rating) * neutral / total);
  downside_rating = static_cast<float>(static_cast<double>(downside_rating) * down / total);
}

int16_t likelihood_code(int16_t id, int16_t d) { return likelihood_code(indicators, id, d); }

int16_t likelihood_code(const IndicatorSeries& series, int16_t id, int16_t d) {
  // A turn's code depends on the day, and the bounds keep d - 2 inside the series. The turn itself
  // is not tested here, so the caller must know that it fired. Fixed codes ignore d altogether.
  if (id == 181 || id == 182)
    return d >= earliest_day && d < series_days
               ? money_flow_code(id == 181, series.money_flow_index[d - 2])
               : 0;
  return fixed_code(id);
}

// The likelihoods stay unrounded doubles until the code is formed.
int16_t money_flow_code(bool top, float turn_index) {
  // The distance from 50 is capped at 30, which holds the strong side at 0.93 at most. A top at 95
  // has distance 45, cut to 30.
  const double t = std::min(top ? turn_index - 50.0 : 50.0 - turn_index, 30.0);
  const double strong = 0.33 + 0.02 * t;
  const double weak = (1.0 - strong) / 3.0;
  const double up = top ? weak : strong;
  const double down = top ? strong : weak;
  // Each side is cut to whole percent before packing, and the lost fractions fall to neutral when
  // the code is unpacked. A bottom at 0 has 0.93 up and 0.0233 down, giving 9302 and a neutral
  // share of 5 percent.
  return truncate_to_int16(100.0 * truncate_to_int16(100.0 * up) + truncate_to_int16(100.0 * down));
}
