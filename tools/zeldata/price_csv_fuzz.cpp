// Fuzz target: the CSV import's reader on arbitrary text, with the options
// the first byte chooses (date format, adjusted closes, decimal commas,
// volume divisor); what it reads is merged into a price file image as an
// import does. Built with libFuzzer (ZEL_FUZZ).
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/zeldata/date_formats.h"
#include "tools/zeldata/price_csv.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/price_merge.h"
#include "tools/zeldata/volume_scale.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint8_t choice = size > 0 ? data[0] : 0;
  CsvOptions options;
  if (choice & 0x08)
    options.date_format = all_date_formats[(choice & 0x07) % std::size(all_date_formats)];
  options.adjusted = choice & 0x10;
  options.decimal_comma = choice & 0x20;
  std::istringstream in(
      std::string(reinterpret_cast<const char*>(data) + (size > 0), size > 0 ? size - 1 : 0));
  PriceCsv csv;
  std::string error;
  if (!read_price_csv(in, options, csv, error)) return 0;
  for (const CsvSecurity& security : csv.securities) {
    if (security.days.empty()) continue;
    std::vector<PricedDay> days = security.days;
    size_t too_large = 0;
    if (!apply_volume_scale(days, security.shares, roomy_scale(largest_of(security.shares)), too_large))
      __builtin_trap();
    PriceFileContents contents;
    contents.first_day = security.days.front().day;
    contents.last_day = security.days.front().day;
    contents.days.push_back(days.front());
    MergeCounts counts;
    merge_days(contents, days, choice & 0x80, counts);
  }
  return 0;
}
