/*
 * Merges imported days into a price history in memory, and looks for overlong empty stretches
 * between days. Both functions pass once over days that must be ascending and not empty. far_gap
 * changes nothing, while merge_days can widen the span and with it the number of records the file
 * needs.
 */
#include "tools/zeldata/price_merge.h"

#include <algorithm>
#include <cassert>

#include "engine/trading_days.h"

namespace {

bool same_record(const DayRecord& a, const DayRecord& b) {
  auto same = [](StoredPrice x, StoredPrice y) { return x.whole == y.whole && x.fraction == y.fraction; };
  return same(a.high, b.high) && same(a.low, b.low) && same(a.close, b.close) && a.volume == b.volume;
}

}  // namespace

// Held days 1, 2, 3 with prices and imported days 2, 5 without `replace` give 1, 2 (as held), 3,
// 5, with one day kept and one after.
void merge_days(PriceFileContents& old, const std::vector<PricedDay>& days, bool replace,
                MergeCounts& counts) {
  assert(!days.empty());
  counts = MergeCounts{};
  std::vector<PricedDay> merged;
  merged.reserve(old.days.size() + days.size());
  auto held = old.days.begin();
  for (const PricedDay& day : days) {
    while (held != old.days.end() && held->day < day.day) merged.push_back(*held++);
    bool present = held != old.days.end() && held->day == day.day;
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
      // A held record without prices gives way even when `replace` is false, and counts as filled.
      ++(day.day > old.last_day ? counts.after : day.day < old.first_day ? counts.before : counts.filled);
      merged.push_back(day);
    }
    // Steps past the held day just dealt with, which would otherwise be added twice.
    if (present) ++held;
  }
  merged.insert(merged.end(), held, old.days.end());
  // The span grows only after the loop, which counts against the old one.
  old.first_day = std::min(old.first_day, days.front().day);
  old.last_day = std::max(old.last_day, days.back().day);
  old.days = std::move(merged);
}

std::optional<EmptyStretch> far_gap(const std::vector<PricedDay>& days,
                                    const std::optional<HeldSpan>& held) {
  assert(!days.empty());
  // The days as ascending stretches: each day of the import outside the
  // held span alone, the held span whole.
  struct Stretch {
    int16_t first, last;
    std::optional<size_t> row;
  };
  std::vector<Stretch> stretches;
  bool held_placed = !held;
  for (size_t i = 0; i < days.size(); ++i) {
    int16_t day = days[i].day;
    if (held && day >= held->first_day && day <= held->last_day) continue;
    // The held span goes in before the first day beyond it, which keeps the stretches ascending.
    if (!held_placed && day > held->last_day) {
      stretches.push_back({held->first_day, held->last_day, std::nullopt});
      held_placed = true;
    }
    stretches.push_back({day, day, i});
  }
  if (!held_placed) stretches.push_back({held->first_day, held->last_day, std::nullopt});
  for (size_t i = 1; i < stretches.size(); ++i) {
    const Stretch& a = stretches[i - 1];
    const Stretch& b = stretches[i];
    // Counts only the weekdays strictly between: from a Friday to the next Monday it is 0.
    int weekdays = weekday_index(b.first) - weekday_index(a.last) - 1;
    if (weekdays > max_empty_weekdays) return EmptyStretch{a.last, b.first, a.row, b.row, weekdays};
  }
  return std::nullopt;
}
