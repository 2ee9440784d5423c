// A daily update of a price history: the days of an import merged into the
// days a price file already holds. Days after the file's last day and
// before its first are added, as are days within them whose records are
// empty; a day the file holds keeps its record unless `replace` is set.
// The merged history spans the old and the new days.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "tools/zeldata/price_file_writer.h"

struct MergeCounts {
  int after = 0;           // added after the old last day
  int before = 0;          // added before the old first day
  int filled = 0;          // added within, where the file held no prices
  int replaced = 0;        // held days given new values (replace)
  int kept = 0;            // held days left as they were (no replace)
  int kept_different = 0;  // of those, days whose new values differ
};

// `old` as read_price_file gives it; `days` ascending. `old` becomes the
// merged contents. requires: `days` is not empty.
void merge_days(PriceFileContents& old, const std::vector<PricedDay>& days, bool replace,
                MergeCounts& counts);

// A stretch of weekdays the merge would store empty, between two of the
// import's days or between one of them and the days the file holds (its
// whole span from first to last day: a held day is one of them).
constexpr int max_empty_weekdays = 260;  // about a year
struct EmptyStretch {
  int16_t earlier = 0, later = 0;         // the days on either side
  std::optional<size_t> earlier_row;      // index into the import's days; empty: a held day
  std::optional<size_t> later_row;
  int weekdays = 0;                       // between them
};
struct HeldSpan {
  int16_t first_day = 0, last_day = 0;
};

// The first stretch of more than max_empty_weekdays that merging `days`
// into a file holding `held` (none: a new file, or one rewritten) would
// leave. requires: `days` ascending and not empty.
std::optional<EmptyStretch> far_gap(const std::vector<PricedDay>& days,
                                    const std::optional<HeldSpan>& held);
