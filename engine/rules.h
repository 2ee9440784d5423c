// The fifteen expert rules and the expert ratings of one day.
//
// Each rule looks at one day offset d (slot d + 180) of price_window and the
// indicator series; when it fires it gives an identifier and a likelihood
// code W = 100 x U + D (U the up, D the down likelihood in whole percent,
// the neutral likelihood 100 - U - D). The codes are folded into the start
// ratings 0.33 / 0.34 / 0.33 by normalised multiplication, so the upside,
// neutral and downside ratings always sum to 1. Ratings are 32-bit floats.
//
// evaluate_rules keeps no state; it reads at most four day offsets back
// (twenty for the 21-day extremes) and may be called for any day offsets of
// the loaded security in any order once both indicator stages have run.
#pragma once

#include <array>
#include <cstdint>

constexpr int rule_count = 15;
constexpr int16_t no_rule_fired = 150;  // rule_ids[0] when every rule was silent

using RuleIds = std::array<int16_t, rule_count>;

// The ratings of day offset d and, per rule slot, the identifier of the
// outcome that fired (0 when silent). Day offsets outside 4 ... 165 leave
// every rule silent.
void evaluate_rules(int16_t d, float& upside_rating, float& neutral_rating, float& downside_rating,
                    RuleIds& rule_ids);

// The same on a given window and its series (compute_indicators' stages
// having run on them); the form above uses price_window and indicators.
struct PriceWindow;
struct IndicatorSeries;
void evaluate_rules(const PriceWindow& window, const IndicatorSeries& series, int16_t d,
                    float& upside_rating, float& neutral_rating, float& downside_rating,
                    RuleIds& rule_ids);

// Folds one likelihood code into the ratings. A code that would leave
// nothing to weigh (all three products 0) leaves them unchanged.
void combine_likelihoods(int16_t code, float& upside_rating, float& neutral_rating,
                         float& downside_rating);

// The likelihood code outcome `id` contributes on day offset d of the
// security loaded last: the outcome's fixed code, or for the money flow
// turns 181 and 182 the code money_flow_code works out from
// money_flow_index[d - 2]. 0 for 150, for numbers no rule gives and for a
// turn on a day offset outside 4 ... 165.
int16_t likelihood_code(int16_t id, int16_t d);
// The same on a given series.
int16_t likelihood_code(const IndicatorSeries& series, int16_t id, int16_t d);

// The code of a money flow turn whose middle day has index `turn_index`: at a
// top the down likelihood is 0.33 + 0.02 x min(turn_index - 50, 30), at a
// bottom the up likelihood 0.33 + 0.02 x min(50 - turn_index, 30); the other
// side gets a third of the rest. A top at 75 gives 583.
int16_t money_flow_code(bool top, float turn_index);
