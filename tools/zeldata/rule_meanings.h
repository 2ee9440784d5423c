// What each rule outcome identifier of evaluate_rules means, in words, and
// the likelihood code it contributes.
#pragma once

#include <cstdint>

// The rule slot's theme and the outcome, e.g. "close crosses the medium
// average: up"; "unknown identifier" for a number no rule gives.
const char* rule_meaning(int16_t id);

// The code of an outcome on day offset d of the security loaded last (the
// money flow turns 181 and 182 take theirs from money_flow_index[d - 2]);
// 0 for 150 and unknown identifiers.
int16_t rule_code(int16_t id, int16_t d);
