#include "tools/zeldata/rule_meanings.h"

#include "engine/indicators.h"
#include "engine/rules.h"

namespace {

struct Meaning {
  int16_t id;
  int16_t code;  // 0 for the money flow turns, whose code is computed
  const char* text;
};

constexpr Meaning meanings[] = {
    {150, 0, "no rule fired"},
    {151, 4518, "trend phase 1: the medium average rises faster"},
    {152, 2533, "trend phase 2: the medium average rises"},
    {153, 1750, "trend phase 3: the medium average rises more slowly"},
    {154, 1750, "trend phase 4: the medium average turns down"},
    {155, 3325, "trend phase 5: the medium average falls"},
    {156, 4321, "trend phase 6: the medium average falls more slowly"},
    {157, 4720, "the close crosses the medium average upwards"},
    {158, 2047, "the close crosses the medium average downwards"},
    {159, 4720, "the close crosses the slow average upwards"},
    {160, 2047, "the close crosses the slow average downwards"},
    {161, 4720, "the close crosses the fast average upwards"},
    {162, 2047, "the close crosses the fast average downwards"},
    {163, 4720, "four closes rising while the volume average rises"},
    {164, 2047, "four closes falling while the volume average rises"},
    {165, 7010, "the stochastic rises out of the zone below 20 as the spread widens"},
    {166, 1070, "the stochastic falls out of the zone above 80 as the spread narrows"},
    {167, 9003, "21-day low of the close that on-balance volume does not confirm"},
    {168, 390, "21-day high of the close that on-balance volume does not confirm"},
    {169, 7015, "price gap up: the low is more than 1/4 above the previous high"},
    {170, 1570, "price gap down: the high is more than 1/4 below the previous low"},
    {171, 9003, "21-day low of the close while the volume accumulates"},
    {172, 390, "21-day high of the close while the volume distributes"},
    {173, 9003, "21-day low of the close while the fast average is above the slow one"},
    {174, 390, "21-day high of the close while the fast average is below the slow one"},
    {175, 7015, "the low at its running lowest while on-balance volume is above its low"},
    {176, 1570, "the high at its running highest while on-balance volume is below its high"},
    {177, 7015, "on-balance volume at its running high without a new high of the price"},
    {178, 1570, "on-balance volume at its running low without a new low of the price"},
    {179, 7010, "the average spread widens two days running"},
    {180, 1070, "the average spread narrows two days running"},
    {181, 0, "the money flow index tops out above 70"},
    {182, 0, "the money flow index bottoms out below 30"},
    {183, 8510, "the money flow index crosses 20 upwards"},
    {184, 1085, "the money flow index crosses 80 downwards"},
    {186, 7015, "the high at its running highest on more than twice the average volume"},
    {187, 1570, "the low at its running lowest on more than twice the average volume"},
};

}  // namespace

const char* rule_meaning(int16_t id) {
  for (const Meaning& meaning : meanings) {
    if (meaning.id == id) return meaning.text;
  }
  return "unknown identifier";
}

int16_t rule_code(int16_t id, int16_t d) {
  if ((id == 181 || id == 182) && d >= 2 && d < series_days) {
    return money_flow_code(id == 181, money_flow_index[d - 2]);
  }
  for (const Meaning& meaning : meanings) {
    if (meaning.id == id) return meaning.code;
  }
  return 0;
}
