// show: the price history file of one security as CSV.
#include <cstdio>
#include <optional>
#include <string>

#include "engine/price_file.h"
#include "lib/shown_text.h"
#include "platform/dos_files.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/security_fields.h"
#include "tools/zeldata/volume_scales_file.h"

namespace {

// Joins both parts into ten-thousandths, so one sign covers the whole and the fraction, then drops
// closing zeros but keeps at least two decimals: whole 12 with fraction 2500 is 122500 units,
// printed 12.2500 and cut to 12.25, while 12.0000 stops at 12.00.
std::string price_text(StoredPrice price) {
  int32_t units = price.whole * 10000 + price.fraction;
  uint32_t size = static_cast<uint32_t>(units < 0 ? -units : units);
  char text[24];
  int length = std::snprintf(text, sizeof text, "%s%u.%04u", units < 0 ? "-" : "", size / 10000,
                             size % 10000);
  while (length > 0 && text[length - 1] == '0' && text[length - 3] != '.') text[--length] = 0;
  return text;
}

// Each check that can end the command comes before the header row goes to out, so a refused run
// writes no partial CSV.
int run_show(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata show: " << error << "\n";
    return exit_failed;
  }
  const std::string symbol = stored_ticker(arguments.positional[1]);
  char file_name[price_file_name_size];
  std::string problem = given_ticker_problem(arguments.positional[1]);
  if (!problem.empty() || !price_file_name(data_file("").c_str(), symbol.c_str(), file_name)) {
    // Fallback for a ticker that passes the rules while price_file_name still refuses it, so err
    // gets a reason.
    if (problem.empty()) problem = quoted_text(symbol) + " cannot name a price file";
    err << "zeldata show: " << problem << "\n";
    return exit_failed;
  }
  PriceFileContents contents;
  bool short_file = false;
  std::optional<std::string> path = host_path(file_name);
  // A file name without a host path is treated as a missing file. Only damaged prints the reader's
  // error; missing gets its text here.
  switch (path ? read_price_file(*path, contents, short_file, error) : PriceFileRead::missing) {
    case PriceFileRead::missing:
      err << "zeldata show: cannot open " << shown_path(file_name) << "\n";
      return exit_failed;
    case PriceFileRead::damaged:
      err << "zeldata show: " << error << "\n";
      return exit_failed;
    case PriceFileRead::read:
      break;
  }
  uint64_t scale = 1;
  if (!shown_volume_scale(symbol, scale, error)) {
    err << "zeldata show: " << error << "\n";
    return exit_failed;
  }
  out << "day,date,high,low,close,volume\n";
  for (const PricedDay& day : contents.days) {
    // scale is 64 bits wide, so the product is too: a stored 1200792 at scale 10 prints as
    // 12007920.
    out << day.day << "," << day_to_iso(day.day) << "," << price_text(day.record.high) << ","
        << price_text(day.record.low) << "," << price_text(day.record.close) << "," << day.record.volume * scale
        << "\n";
  }
  // Only a remark: it goes to err, apart from the CSV, and the command still succeeds.
  if (short_file) err << "zeldata show: the file ends before its last day; the missing days read as 0\n";
  return exit_done;
}

}  // namespace

const Command show_command{
    "show", "show DIR SYMBOL",
    "Writes the price file of SYMBOL in DIR as CSV, one row per stored weekday:\n"
    "day,date,high,low,close,volume (day number, date YYYY-MM-DD, prices as\n"
    "stored, volume in shares: as stored times the security's volume scale).\n"
    "The output imports again unchanged (a scale forced with --volume-divisor\n"
    "given again).\n",
    {}, {}, 2, run_show};
