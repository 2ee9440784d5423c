// A daily update of a price history: the days of an import merged into the
// days a price file already holds. Days after the file's last day and
// before its first are added, as are days within them whose records are
// empty; a day the file holds keeps its record unless `replace` is set.
// The merged history spans the old and the new days.
#pragma once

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
