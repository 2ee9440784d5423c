// import and show: the price history file of one security.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "engine/price_file.h"
#include "engine/security.h"
#include "engine/trading_days.h"
#include "files/blocks.h"
#include "platform/dos_files.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/price_csv.h"

namespace {

// The record of `symbol` when the folder's security list holds it.
bool find_security(const std::string& symbol, SecurityRecord& record) {
  // Without both files the symbol just counts as unlisted, and import goes on with the symbol as
  // the name.
  if (!data_file_exists("SECLIST.DAT") || !data_file_exists("SECLIST.IDX")) return false;
  char key[security_key_size];
  std::snprintf(key, sizeof key, "%s", symbol.c_str());
  open_security_list();
  bool found = security_op("G", key, record) == 1;
  close_security_list();
  return found;
}

// `name` needs room for price_file_name_size characters. `command` serves only to begin the
// message with the right command.
bool price_file_of(const std::string& symbol, char* name, const char* command, std::ostream& err) {
  if (price_file_name(data_file("").c_str(), symbol.c_str(), name)) return true;
  err << "zeldata " << command << ": symbol \"" << symbol
      << "\" cannot name a price file (letters, digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ "
         "only)\n";
  return false;
}

// A missing option gives 1, which leaves volumes as they are. The name looked up here must match
// the one listed in import_command.
bool parse_divisor(const Arguments& arguments, uint64_t& divisor, std::ostream& err) {
  auto found = arguments.options.find("volume-divisor");
  divisor = 1;
  if (found == arguments.options.end()) return true;
  const std::string& text = found->second;
  std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), divisor);
  // The end pointer must reach the end of the text, so \"1.5\" or \"10x\" is refused although
  // from_chars reads a number from its start. Zero is refused because volumes are divided by this
  // value.
  if (end.ec == std::errc() && end.ptr == text.data() + text.size() && divisor >= 1) return true;
  err << "zeldata import: --volume-divisor wants a whole number from 1 up, not \"" << text << "\"\n";
  return false;
}

// Options, folder, file name and CSV are checked in turn before write_price_history runs, so a
// failure in one of those steps leaves an existing price file as it was. A bad divisor gives
// exit_usage, the other failures exit_failed.
int run_import(const Arguments& arguments, std::ostream&, std::ostream& err) {
  const std::string& symbol = arguments.positional[1];
  const std::string& csv_name = arguments.positional[2];
  std::string error;
  uint64_t divisor = 1;
  if (!parse_divisor(arguments, divisor, err)) return exit_usage;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata import: " << error << "\n";
    return exit_failed;
  }
  char file_name[price_file_name_size];
  if (!price_file_of(symbol, file_name, "import", err)) return exit_failed;
  std::ifstream csv(csv_name, std::ios::binary);
  if (!csv) {
    err << "zeldata import: cannot read " << csv_name << "\n";
    return exit_failed;
  }
  std::vector<PricedDay> days;
  if (!read_price_csv(csv, divisor, days, error)) {
    err << "zeldata import: " << csv_name << ": " << error << "; nothing written\n";
    return exit_failed;
  }
  // Value-initialised because its type and market are passed to write_price_history even when the
  // symbol is not listed.
  SecurityRecord record{};
  bool listed = find_security(symbol, record);
  PriceHeader header;
  std::snprintf(header.name, sizeof header.name, "%s", listed ? record.name : symbol.c_str());
  // Taking the first and last elements as the period needs a list that is not empty and is in
  // ascending order.
  header.first_day = days.front().day;
  header.last_day = days.back().day;
  if (!write_price_history(file_name, symbol.c_str(), header, record.security_type, record.market,
                           days, error)) {
    err << "zeldata import: " << error << "\n";
    return exit_failed;
  }
  // Both ends count, hence the 1. A file from Monday 2024-03-04 to Friday 2024-03-08 with four
  // rows spans 5 weekdays, 1 of them without a row.
  int weekdays = weekday_index(header.last_day) - weekday_index(header.first_day) + 1;
  err << "wrote " << shown_path(file_name) << ": " << weekdays << " weekdays from "
      << day_to_iso(header.first_day) << " to " << day_to_iso(header.last_day) << ", "
      << weekdays - static_cast<int>(days.size()) << " of them without a row (stored empty)\n";
  if (!listed) err << "note: " << symbol << " is not in the security list; the reports read only listed securities\n";
  // The file is still written and the command succeeds; the user only learns why the reports pass
  // it over.
  if (header.first_day == header.last_day) {
    err << "note: a history of one day is not loaded by the reports (first day equals last day)\n";
  }
  return exit_done;
}

// Prints four decimals, then drops trailing zeros until two decimals remain. A whole of 1 and a
// fraction of 5000 make 15000 units, \"1.5000\", and finally \"1.50\".
std::string price_text(StoredPrice price) {
  int32_t units = price.whole * 10000 + price.fraction;
  // The sign is printed apart from the size, because -5000 units have a whole part of 0 and would
  // lose their minus in the division.
  uint32_t size = static_cast<uint32_t>(units < 0 ? -units : units);
  char text[24];
  int length = std::snprintf(text, sizeof text, "%s%u.%04u", units < 0 ? "-" : "", size / 10000,
                             size % 10000);
  while (length > 0 && text[length - 1] == '0' && text[length - 3] != '.') text[--length] = 0;
  return text;
}

// Walks the calendar days of the header's period and looks up the record of each weekday, reading
// a block when the walk enters it. CSV goes to `out` and remarks go to `err`, so redirected output
// stays plain CSV.
int run_show(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata show: " << error << "\n";
    return exit_failed;
  }
  char file_name[price_file_name_size];
  if (!price_file_of(arguments.positional[1], file_name, "show", err)) return exit_failed;
  int16_t handle = dos_open(file_name, DosAccess::read_only);
  if (handle <= 0) {
    err << "zeldata show: cannot open " << shown_path(file_name) << "\n";
    return exit_failed;
  }
  uint8_t block[block_size] = {};
  PriceHeader header;
  if (read_block(handle, 1, block) != block_size) {
    dos_close(handle);
    err << "zeldata show: the header block of " << shown_path(file_name) << " cannot be read\n";
    return exit_failed;
  }
  decode_price_header(block, header);
  out << "day,date,high,low,close,volume\n";
  // Holds the number of the day block in the buffer. It starts at 0 because the buffer still holds
  // the header, not a block of days.
  int16_t cached = 0;
  bool short_file = false;
  // An int counter can step past a last day of 32767, where an int16_t could not.
  for (int day = header.first_day; day <= header.last_day; ++day) {
    // Weekdays count from Monday as 0, so 5 and 6 are the weekend, for which the file has no
    // records.
    if (weekday_of_day(day) >= 5) continue;
    RecordPlace place = day_record_place(header.first_day, day);
    if (place.block != cached) {
      cached = place.block;
      if (read_block(handle, place.block, block) != block_size) {
        // Clearing the buffer keeps the previous block's prices from being shown again under later
        // dates. `cached` is already set, so the failed block is not read again for its other
        // days.
        std::memset(block, 0, sizeof block);
        short_file = true;
      }
    }
    DayRecord record = decode_day_record(block + place.offset);
    out << day << "," << day_to_iso(static_cast<int16_t>(day)) << "," << price_text(record.high)
        << "," << price_text(record.low) << "," << price_text(record.close) << ","
        << record.volume << "\n";
  }
  dos_close(handle);
  if (short_file) err << "zeldata show: the file ends before its last day; the missing days read as 0\n";
  // With the days reversed the loop above writes no rows, so the output holds just the caption
  // line by the time this fails.
  if (header.first_day > header.last_day) {
    err << "zeldata show: the header's first day " << header.first_day << " lies after its last day "
        << header.last_day << "\n";
    return exit_failed;
  }
  return exit_done;
}

}  // namespace

// The 3 has to agree with the positional words 0 to 2 that run_import reads without checking their
// number.
const Command import_command{
    "import", "import DIR SYMBOL FILE.csv [--volume-divisor N]",
    "Writes (or replaces) the price file of SYMBOL in DIR from a CSV file whose\n"
    "header names at least Date, High, Low and Close and Volume (any case; other\n"
    "columns are ignored). Dates are YYYY-MM-DD; rows must be weekdays in strictly\n"
    "ascending order; every weekday without a row is stored empty (zero). Prices\n"
    "are decimal, 0 to 32767.9999. Volumes are whole shares and must fit 24 bits\n"
    "(16777215) after division.\n"
    "--volume-divisor N  divide every volume by N, rounded (default 1)\n"
    "Any error names its line and writes nothing: the file is written under a\n"
    "temporary name and renamed only when complete. The name in the file's header\n"
    "comes from the security list when it holds SYMBOL.\n",
    {"volume-divisor"}, {}, 3, run_import};

// run_show reads two positional words, the folder and the symbol, which the 2 here has to match.
const Command show_command{
    "show", "show DIR SYMBOL",
    "Writes the price file of SYMBOL in DIR as CSV, one row per stored weekday:\n"
    "day,date,high,low,close,volume (day number, date YYYY-MM-DD, prices as\n"
    "stored, volume as stored).\n",
    {}, {}, 2, run_show};
