// Writing a whole price history file (layout in engine/price_file.h): the
// header, then a record for every weekday from the first to the last day,
// zero where no values are given. A file that exists is rebuilt under a
// temporary name in the same folder and renamed over the old one only when
// complete, so a failure leaves the old file as it was; a new file is
// written in place, and removed again when that fails.
#pragma once

#include <string>
#include <vector>

#include "engine/price_file.h"

struct PricedDay {
  int16_t day = 0;
  DayRecord record;
};

// The header's days are the first and last day of the file. `days` are
// weekdays in ascending order between them. `file_name` is a DOS name.
// false, with a message in `error`, when the file could not be written.
bool write_price_history(const char* file_name, const char* symbol, const PriceHeader& header,
                         const char* type, const char* market, const std::vector<PricedDay>& days,
                         std::string& error);
