// Price history files as wholes (layout in engine/price_file.h): read into
// memory, and written from a header block and the days that hold prices,
// with a record for every weekday from the first to the last day (zero
// where no values are given). A file is written under a unique temporary
// name and renamed over the old one only when complete (host_files.h), so
// a failure leaves the old file as it was.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/price_file.h"
#include "files/blocks.h"
#include "tools/zeldata/host_files.h"

struct PricedDay {
  int16_t day = 0;
  DayRecord record;
};

struct PriceFileContents {
  // Written as it is but for the first and the last day.
  std::array<uint8_t, block_size> header{};
  int16_t first_day = 0;
  int16_t last_day = 0;
  // Ascending weekdays from first_day to last_day.
  std::vector<PricedDay> days;
};

// A record that holds prices: not all zero and not unfilled (spaces).
bool holds_prices(const DayRecord& record);

// The functions below take the file's host path, which host_path() of
// its DOS name gives: resolving a name matches it case-blind against the
// folder, so a caller resolves it once.
enum class PriceFileRead { read, missing, damaged };
// Reads the file: its header and the record of every weekday from its
// first to its last day. Records past the end of a
// short file read as zero and set `short_file`. `damaged` (with the reason
// in `error`) for a header that cannot be read or whose first day lies
// after its last day.
[[nodiscard]] PriceFileRead read_price_file(const std::string& path, PriceFileContents& contents, bool& short_file,
                              std::string& error);
// The same for the bytes of the file at `path` (named in messages), read
// already (under a lock that the caller holds).
[[nodiscard]] PriceFileRead parse_price_file(const std::vector<uint8_t>& bytes, const std::string& path,
                               PriceFileContents& contents, bool& short_file, std::string& error);

// Reads only the header; `damaged` when block 1 cannot be read whole.
[[nodiscard]] PriceFileRead read_price_header(const std::string& path, PriceHeader& header, std::string& error);

// The bytes of the file the contents make.
std::vector<uint8_t> price_file_image(const PriceFileContents& contents);

// false, with a message in `error`, when the file could not be written.
[[nodiscard]] bool write_price_file(const std::string& path, const PriceFileContents& contents, std::string& error);

// A new header block: symbol, name, type and market (texts, `type` and
// `market` may be empty) and the days of `header`.
std::array<uint8_t, block_size> price_header_block(const char* symbol, const PriceHeader& header,
                                                   const char* type, const char* market);

// A whole new file from its header's fields and its days; `file_name` is
// its DOS name. A file of that name that does not exist yet is written in
// place (the demo market's thousands of files), an existing one replaced.
[[nodiscard]] bool write_price_history(const char* file_name, const char* symbol, const PriceHeader& header,
                         const char* type, const char* market, const std::vector<PricedDay>& days,
                         std::string& error);
