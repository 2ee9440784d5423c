#include "engine/price_history.h"

#include <algorithm>
#include <cstring>

#include "engine/price_file.h"
#include "engine/trading_days.h"
#include "files/blocks.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"

int16_t analysis_date = 0;

namespace {

// The one block of the price file read last; block 0 means empty.
struct PriceBlockCache {
  int16_t block = 0;
  uint8_t bytes[block_size] = {};
};

PriceBlockCache price_cache;

// Grows the file with zero bytes to the end of block `last`; bytes already
// there, even of a partly filled last block, are kept. Stops at the first
// write that fails (a read-only handle refuses the first one).
void extend_with_zero_blocks(int16_t handle, int16_t last) {
  static const uint8_t zeros[block_size] = {};
  int32_t size = dos_seek(handle, 0, DosSeek::from_end);
  int32_t end = static_cast<int32_t>(last) * block_size;
  while (size >= 0 && size < end) {
    int32_t piece = block_size - size % block_size;
    if (dos_write(handle, zeros, static_cast<uint16_t>(piece)) != piece) return;
    size += piece;
  }
}

DayRecord read_record(bool reread, int16_t handle, RecordPlace place) {
  if (place.block != price_cache.block || reread) {
    if (read_block(handle, place.block, price_cache.bytes) != block_size) {
      std::memset(price_cache.bytes, 0, block_size);
      extend_with_zero_blocks(handle, place.block);
    }
  }
  price_cache.block = place.block;
  return decode_day_record(price_cache.bytes + place.offset);
}

DayRecord read_day_record(bool reread, int16_t handle, int first_day, int day) {
  if (day < first_day) return {};  // no record before the first day
  return read_record(reread, handle, day_record_place(first_day, day));
}

PriceDay price_day_of(const DayRecord& record) {
  return {price_value(record.high), price_value(record.low), price_value(record.close),
          static_cast<int32_t>(record.volume)};
}

int16_t open_price_file(const char* ticker) {
  char name[price_file_name_size];
  if (!price_file_name(system_parameters.data_path, ticker, name)) return -1;
  int16_t handle = dos_open(name, DosAccess::read_write);
  if (handle <= 0) handle = dos_open(name, DosAccess::read_only);
  return handle;
}

void put_slot(int slot, const PriceDay& values, int day) {
  price_window.high[slot] = values.high;
  price_window.low[slot] = values.low;
  price_window.close[slot] = values.close;
  price_window.volume[slot] = values.volume;
  price_window.day[slot] = static_cast<int16_t>(day);
}

// The walk back over the weekdays from a day: weekends hold no record and
// never trade, so the walk steps from weekday to weekday, the record number
// and its place falling by one record at each step. The listed holidays are
// met latest first, so nothing is worked out from scratch for each day.
class WeekdayWalk {
 public:
  WeekdayWalk(int from, int first_day) {
    const int weekday = weekday_of_day(from);
    day_ = weekday < 5 ? from : from - (weekday - 4);  // a weekend: the Friday before
    weekday_ = weekday < 5 ? weekday : 4;
    place_ = record_place(weekday_index(day_) - weekday_index(first_day) + 1);
    for (int16_t holiday : system_parameters.holidays)
      if (holiday > 0 && holiday <= day_) holidays_[holidays_left_++] = holiday;
    std::sort(holidays_, holidays_ + holidays_left_);
  }

  int day() const { return day_; }
  // Where the day's record lies; meaningful while the day is not before the
  // first day (record number 1 and up).
  RecordPlace place() const { return place_; }
  bool is_holiday() const { return holidays_left_ > 0 && holidays_[holidays_left_ - 1] == day_; }

  void step_back() {
    day_ -= weekday_ == 0 ? 3 : 1;
    weekday_ = weekday_ == 0 ? 4 : weekday_ - 1;
    if (place_.offset == 0) {
      --place_.block;
      place_.offset = day_record_size * (day_records_per_block - 1);
    } else {
      place_.offset -= day_record_size;
    }
    drop_passed_holidays();
  }

 private:
  void drop_passed_holidays() {
    while (holidays_left_ > 0 && holidays_[holidays_left_ - 1] > day_) --holidays_left_;
  }

  int day_;
  int weekday_;  // 0 Monday ... 4 Friday
  RecordPlace place_;
  int16_t holidays_[holiday_count];  // the holidays not yet passed, ascending
  int holidays_left_ = 0;
};

// Fills the window from slot 345 down; false when no slot could be filled.
bool fill_window(int16_t handle, int first_day) {
  int slot = PriceWindow::slots - 1;
  for (WeekdayWalk walk(analysis_date, first_day); slot >= 0; walk.step_back()) {
    const int day = walk.day();
    if (day < first_day) {
      if (slot == PriceWindow::slots - 1) return false;
      if (!walk.is_holiday()) put_slot(slot--, PriceDay{}, day);
      continue;
    }
    if (walk.is_holiday()) continue;
    DayRecord record = read_record(false, handle, walk.place());
    PriceDay values = price_day_of(record);
    if (!(values.close > 0)) continue;
    put_slot(slot--, record.high.whole == unfilled_high_whole ? PriceDay{} : values, day);
  }
  return true;
}

}  // namespace

PriceDay read_price_day(bool reread, int16_t handle, int first_day, int day) {
  if (handle == 0) {
    price_cache.block = 0;
    return {};
  }
  return price_day_of(read_day_record(reread, handle, first_day, day));
}

int16_t load_price_history(const char* ticker, int16_t& first_day, int16_t& last_used_day,
                           char* name) {
  int16_t handle = open_price_file(ticker);
  if (handle <= 0) return -1;
  uint8_t block[block_size] = {};
  read_block(handle, 1, block);
  PriceHeader header;
  decode_price_header(block, header);
  std::memcpy(name, header.name, sizeof header.name);

  int16_t result = 0;
  if (analysis_date < header.first_day) {
    result = -2;
  } else if (header.first_day == header.last_day) {
    result = -3;
  } else {
    read_price_day(false, 0, 0, 0);
    first_day = header.first_day;
    last_used_day = std::min(header.last_day, analysis_date);
    if (!fill_window(handle, header.first_day)) result = -2;
  }
  dos_close(handle);
  return result;
}
