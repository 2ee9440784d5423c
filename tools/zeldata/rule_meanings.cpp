/*
 * Turns a rule outcome identifier into an English phrase by searching a constant table from its
 * first row to its last. The table covers 150 to 187 except 185, and a number without a row gets a
 * fixed fallback text, so a lookup always yields a usable string. Nothing is built or changed at
 * run time, so lookups depend on no earlier call.
 */
#include "tools/zeldata/rule_meanings.h"

namespace {

struct Meaning {
  int16_t id;
  const char* text;
};

// The search compares identifiers and does not use them as an index, so gaps such as 185 do no
// harm and the order of the rows is free. If an identifier stood here twice, the first row would
// win.
constexpr Meaning meanings[] = {
    {150, "no rule fired"},
    {151, "trend phase 1: the medium average rises faster"},
    {152, "trend phase 2: the medium average rises"},
    {153, "trend phase 3: the medium average rises more slowly"},
    {154, "trend phase 4: the medium average turns down"},
    {155, "trend phase 5: the medium average falls"},
    {156, "trend phase 6: the medium average falls more slowly"},
    {157, "the close crosses the medium average upwards"},
    {158, "the close crosses the medium average downwards"},
    {159, "the close crosses the slow average upwards"},
    {160, "the close crosses the slow average downwards"},
    {161, "the close crosses the fast average upwards"},
    {162, "the close crosses the fast average downwards"},
    {163, "four closes rising while the volume average rises"},
    {164, "four closes falling while the volume average rises"},
    {165, "the stochastic rises out of the zone below 20 as the spread widens"},
    {166, "the stochastic falls out of the zone above 80 as the spread narrows"},
    {167, "21-day low of the close that on-balance volume does not confirm"},
    {168, "21-day high of the close that on-balance volume does not confirm"},
    {169, "price gap up: the low is more than 1/4 above the previous high"},
    {170, "price gap down: the high is more than 1/4 below the previous low"},
    {171, "21-day low of the close while the volume accumulates"},
    {172, "21-day high of the close while the volume distributes"},
    {173, "21-day low of the close while the fast average is above the slow one"},
    {174, "21-day high of the close while the fast average is below the slow one"},
    {175, "the low at its running lowest while on-balance volume is above its low"},
    {176, "the high at its running highest while on-balance volume is below its high"},
    {177, "on-balance volume at its running high without a new high of the price"},
    {178, "on-balance volume at its running low without a new low of the price"},
    {179, "the average spread widens two days running"},
    {180, "the average spread narrows two days running"},
    {181, "the money flow index tops out above 70"},
    {182, "the money flow index bottoms out below 30"},
    {183, "the money flow index crosses 20 upwards"},
    {184, "the money flow index crosses 80 downwards"},
    {186, "the high at its running highest on more than twice the average volume"},
    {187, "the low at its running lowest on more than twice the average volume"},
};

}  // namespace

// Returns a pointer to a string literal, which lives as long as the program and must not be freed.
// For 157 the loop passes seven rows and returns the text of the eighth.
const char* rule_meaning(int16_t id) {
  for (const Meaning& meaning : meanings) {
    if (meaning.id == id) return meaning.text;
  }
  // Not a null pointer, so a caller can append the result to a string without testing it.
  return "unknown identifier";
}
