// What each rule outcome identifier of evaluate_rules means, in words. The
// code each outcome contributes is the engine's likelihood_code.
#pragma once

#include <cstdint>

// The rule's theme and the outcome, e.g. "the close crosses the medium
// average upwards"; "unknown identifier" for a number no rule gives.
const char* rule_meaning(int16_t id);
