// Reading a price history from CSV: a header that names at least Date,
// High, Low, Close and Volume (any case, any order; other columns are
// ignored), then one row per trading day: dates YYYY-MM-DD on weekdays in
// strictly ascending order, decimal prices from 0 to 32767.9999 (kept to
// ten-thousandths, rounded), volumes in whole shares, divided by the volume
// divisor (rounded) to fit the 24-bit field. Fields may be quoted; blank
// lines are skipped. Every error names its line.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "tools/zeldata/price_file_writer.h"

// false, with the message in `error`, on the first fault; `days` then holds
// nothing useful. requires: volume_divisor >= 1.
bool read_price_csv(std::istream& in, uint64_t volume_divisor, std::vector<PricedDay>& days,
                    std::string& error);
