// Loading one security's price history into the trading-day window.
//
// load_price_history walks the calendar back from `analysis_date`, filling
// price_window from slot 345 down to slot 0 with the trading days only:
// weekends, the holidays of system_parameters and days without a positive
// close take no slot, and slots before the file's first day are zero (they
// still carry their weekdays' day numbers). A record of spaces takes a slot
// with zero values. The file layout is in engine/price_file.h.
//
// The price file is opened for reading only: no load changes it, whatever
// it reads. A day beyond the end of the file reads as zeros, and the bytes
// missing from a block cut short (a file whose size is not a whole number
// of blocks) read as zeros in memory, the records before them as they are.
// It takes no lock: a writer of price files (an import) puts each new file
// in place whole under its name (renamed or linked there) and never writes
// into a file that is in place, so the file the load opened is the old one
// or the new one, whole, and a writer never waits for a reader. The load
// takes the file's blocks in as few reads as its size allows (one for a
// file of up to 32 blocks) and gives what reading them one at a time
// through the block cache gives.
#pragma once

#include <cstdint>

#include "engine/price_window.h"

// Program-wide: the day number of the last day to analyse.
extern int16_t analysis_date;

struct PriceDay {
  float high = 0;
  float low = 0;
  float close = 0;
  int32_t volume = 0;
};

// The values of day D of the open price file whose first day is `first_day`,
// through a one-block cache. The block is read again when it is not the
// cached one or when `reread` is set; the part of a block the file does not
// hold reads as zeros, and the file is never written. A handle of 0 only
// empties the cache; a day before the first day reads as zeros.
PriceDay read_price_day(bool reread, int16_t handle, int first_day, int day);

// load_price_history's results, as the report programs have always had them.
constexpr int16_t price_history_loaded = 0;
// The price file does not open (or the ticker is not a safe file name).
constexpr int16_t price_file_unopened = -1;
// analysis_date lies before the first day, or no weekday from analysis_date
// back to the first day has a positive close.
constexpr int16_t no_close_by_analysis_date = -2;
// The header's first and last day are equal.
constexpr int16_t first_day_is_last_day = -3;

// One of the results above. name (37 bytes) gets the header name as soon
// as the header is read; once the header passed both checks, first_day gets
// its first day and last_used_day the smaller of its last day and
// analysis_date. The data path is system_parameters.data_path; `ticker` is
// the index key.
[[nodiscard]] int16_t load_price_history(const char* ticker, int16_t& first_day,
                                         int16_t& last_used_day, char* name);
