/*
 * Merges two ascending day lists in one pass: `held` steps through the file's days while the loop
 * goes through the import, so both must be sorted for equal days to meet. New days are classed
 * against the old first and last day, which are therefore widened only after the loop.
 */
#include "tools/zeldata/price_merge.h"

#include <algorithm>

namespace {

bool same_record(const DayRecord& a, const DayRecord& b) {
  auto same = [](StoredPrice x, StoredPrice y) { return x.whole == y.whole && x.fraction == y.fraction; };
  return same(a.high, b.high) && same(a.low, b.low) && same(a.close, b.close) && a.volume == b.volume;
}

}  // namespace

void merge_days(PriceFileContents& old, const std::vector<PricedDay>& days, bool replace,
                MergeCounts& counts) {
  counts = MergeCounts{};
  std::vector<PricedDay> merged;
  merged.reserve(old.days.size() + days.size());
  auto held = old.days.begin();
  for (const PricedDay& day : days) {
    while (held != old.days.end() && held->day < day.day) merged.push_back(*held++);
    bool present = held != old.days.end() && held->day == day.day;
    // An empty record counts as absent, so it is filled even without `replace`: with days 10 to 14
    // held and 12 empty, importing 12 and 15 gives filled 1 and after 1.
    if (present && holds_prices(held->record)) {
      if (replace) {
        ++counts.replaced;
        merged.push_back(day);
      } else {
        ++counts.kept;
        counts.kept_different += !same_record(held->record, day.record);
        merged.push_back(*held);
      }
    } else {
      ++(day.day > old.last_day ? counts.after : day.day < old.first_day ? counts.before : counts.filled);
      merged.push_back(day);
    }
    if (present) ++held;
  }
  merged.insert(merged.end(), held, old.days.end());
  old.first_day = std::min(old.first_day, days.front().day);
  old.last_day = std::max(old.last_day, days.back().day);
  old.days = std::move(merged);
}
