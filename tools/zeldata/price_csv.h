// Reading price histories from the CSV files people download.
//
// The header is the first line that is not blank (a byte-order mark is
// skipped); fields are separated by commas, semicolons or tabs, whichever
// the header uses, and may be quoted. Columns are found by name, in any
// order and case, blanks, dots and stars ignored: Date; High; Low; Close
// (or Close/Last, Last or Price); Volume (or Vol.); with `adjusted` the Adj
// Close column, whose factor to the close scales the high and the low too;
// and optionally Symbol or Ticker for a file of many securities, whose
// tickers are stored as security_fields.h keeps them (BRK.B as BRK-B), an
// exchange suffix the options name dropped first. Other columns are
// ignored. Stooq's bulk files read as they come: <TICKER>, <DATE> and <VOL>
// are Ticker, Date and Vol.
//
// Rows may come in any order; each security's rows are sorted by date and a
// date twice is an error. Rows with a missing value (price_numbers.h) are
// skipped and counted. Dates are in one of the forms of date_formats.h,
// found from the file unless the options name one; weekends, days before
// 1 January 1980 and days after the options' latest day are refused, as is
// a price that is not zero but rounds to 0 (a close of 0 marks a day
// without trading).
// Volumes are read in shares, as large as they come; the import divides
// them by the security's volume scale (volume_scale.h).
// The file is read as a stream and checked whole before anything is
// returned: each row is held in a few bytes per value (not its text), so a
// download of many securities takes less memory than its size, and of
// its bad rows only the few that are shown are kept.
// Every error names its line and, for a value, its column, and says what
// would mend it. A fault of the file (its header, dates that read two ways)
// ends the read; bad rows are each found, and the read fails after the
// last row with all of them.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "tools/zeldata/date_formats.h"
#include "tools/zeldata/price_file_writer.h"

struct CsvOptions {
  std::optional<DateFormat> date_format;
  bool adjusted = false;
  bool decimal_comma = false;
  int16_t latest_day = INT16_MAX;  // a row after it is refused (today, without --allow-future)
  std::string strip_suffix;  // dropped from the end of each ticker of the Symbol column (".US")
};

struct CsvSecurity {
  std::string symbol;           // from the Symbol column, as stored; empty when there is none
  std::vector<PricedDay> days;  // ascending, their volumes 0 until a scale is applied
  std::vector<int> lines;       // the line of each day
  std::vector<uint64_t> shares;  // each day's volume in shares
  std::string written;          // the ticker as the file writes it, less the stripped suffix
};

constexpr size_t bad_rows_shown = 20;

struct PriceCsv {
  std::vector<CsvSecurity> securities;  // in the order of their first rows
  bool symbol_column = false;
  std::string symbol_column_name;  // as the header writes it ("<TICKER>")
  // When the read fails on its rows: how many rows are bad, and the faults
  // of the first bad_rows_shown of them in line order.
  int bad_row_count = 0;
  std::vector<std::string> bad_rows;
  DateFormat date_format = DateFormat::iso;
  int skipped_rows = 0;            // rows with a missing value
  std::vector<int> skipped_lines;  // the first few of them
};

// false, with the message in `error`, on a fault of the file or when rows
// are bad (`error` is then the first bad row's fault, csv.bad_rows holds
// the others).
[[nodiscard]] bool read_price_csv(std::istream& in, const CsvOptions& options, PriceCsv& csv, std::string& error);
