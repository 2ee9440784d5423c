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

int32_t block_start(int16_t block) { return (static_cast<int32_t>(block) - 1) * block_size; }

const uint8_t zero_block[block_size] = {};

// The blocks of an open price file, each read into the cache when it is
// asked for.
class FileBlocks {
 public:
  explicit FileBlocks(int16_t handle) : handle_(handle) {}

  // Block `block`: the bytes of it the file holds, zeros for the rest (all
  // zeros past the end of the file or when it cannot be read).
  const uint8_t* block(int16_t block) {
    const int16_t read = std::max<int16_t>(read_block(handle_, block, price_cache.bytes), 0);
    std::memset(price_cache.bytes + read, 0, static_cast<size_t>(block_size - read));
    return price_cache.bytes;
  }

 private:
  int16_t handle_;
};

// The blocks of a price file as the load reads them: the file's first blocks
// in one read (a file of a few kilobytes whole), and a block beyond them, or
// below blocks read later, with one more read of it and the blocks just
// below, where the walk back goes next. Each block comes out as FileBlocks
// gives it: the bytes the file holds, then zeros.
class LoadedBlocks {
 public:
  explicit LoadedBlocks(int16_t handle) : handle_(handle) { take(1, first_read_blocks); }

  // Block 1 as read_block reads it: the bytes there, zeros after them.
  const uint8_t* header() {
    if (held_ < block_size) std::memset(bytes_ + held_, 0, static_cast<size_t>(block_size - held_));
    return bytes_;
  }

  // Block `block` as FileBlocks gives it; its bytes stay valid until the
  // next call.
  const uint8_t* block(int16_t block) {
    const int32_t start = block_start(block);
    const bool known = start >= first_start() &&
                       (start + block_size <= first_start() + held_ || met_end_);
    if (!known) take(static_cast<int16_t>(std::max(2, block - later_read_blocks + 1)), later_read_blocks);
    const int32_t from = start - first_start();
    const int32_t there = std::clamp<int32_t>(held_ - from, 0, block_size);
    if (there == block_size) return bytes_ + from;
    if (there == 0) return zero_block;
    // A block held in part holds the file's last bytes (a file cut short):
    // zeros stand for the rest.
    std::memcpy(partial_, bytes_ + from, static_cast<size_t>(there));
    std::memset(partial_ + there, 0, static_cast<size_t>(block_size - there));
    return partial_;
  }

 private:
  static constexpr int first_read_blocks = 32;
  static constexpr int later_read_blocks = 16;

  int32_t first_start() const { return block_start(first_); }

  // Reads `count` blocks from block `first`. A read that comes short has met
  // the end of the file (an error counts as the end where it happened); one
  // that got nothing may have started past it, which for the blocks held
  // comes to the same: the file holds none of their bytes.
  void take(int16_t first, int count) {
    first_ = first;
    held_ = std::max<int32_t>(read_blocks(handle_, first, count, bytes_), 0);
    met_end_ = held_ < count * block_size;
  }

  int16_t handle_;
  int16_t first_ = 1;     // the first block held
  int32_t held_ = 0;      // bytes held from the start of block first_ on
  bool met_end_ = false;  // the bytes held run to the end of the file
  uint8_t bytes_[first_read_blocks * block_size];
  uint8_t partial_[block_size];
};

// The cached block as a reader goes: its number and where its bytes lie.
struct CurrentBlock {
  int16_t block;
  const uint8_t* bytes;
};

// Day records through the one-block cache: a block is taken from `blocks`
// when it is not the current one or when `reread` is set.
template <class Blocks>
DayRecord read_record(bool reread, Blocks& blocks, CurrentBlock& current, RecordPlace place) {
  if (place.block != current.block || reread) {
    current.bytes = blocks.block(place.block);
    current.block = place.block;
  }
  return decode_day_record(current.bytes + place.offset);
}

// The block a reader went to last becomes the cache's.
void keep_in_cache(const CurrentBlock& current) {
  price_cache.block = current.block;
  if (current.bytes && current.bytes != price_cache.bytes)
    std::memcpy(price_cache.bytes, current.bytes, block_size);
}

PriceDay price_day_of(const DayRecord& record) {
  return {price_value(record.high), price_value(record.low), price_value(record.close),
          static_cast<int32_t>(record.volume)};
}

int16_t open_price_file(const char* ticker) {
  char name[price_file_name_size];
  if (!price_file_name(system_parameters.data_path, ticker, name)) return -1;
  // Read-only: a load never changes the file, whatever it reads. No lock:
  // every writer puts a price file in place whole, under its name, and
  // never writes into one a reader may have open, so the file this handle
  // opened stays as it was while the load reads it.
  return dos_open(name, DosAccess::read_only);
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
// `current` is the cache as the walk leaves it. Flattened: the decoding and
// the price conversions of every day loaded are inlined into the walk.
[[gnu::flatten]] bool fill_window(LoadedBlocks& blocks, int first_day, CurrentBlock& current) {
  int slot = PriceWindow::slots - 1;
  for (WeekdayWalk walk(analysis_date, first_day); slot >= 0; walk.step_back()) {
    const int day = walk.day();
    if (day < first_day) {
      if (slot == PriceWindow::slots - 1) return false;
      if (!walk.is_holiday()) put_slot(slot--, PriceDay{}, day);
      continue;
    }
    if (walk.is_holiday()) continue;
    DayRecord record = read_record(false, blocks, current, walk.place());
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
  if (day < first_day) return {};  // no record before the first day
  FileBlocks blocks(handle);
  CurrentBlock current{price_cache.block, price_cache.bytes};
  DayRecord record = read_record(reread, blocks, current, day_record_place(first_day, day));
  keep_in_cache(current);
  return price_day_of(record);
}

int16_t load_price_history(const char* ticker, int16_t& first_day, int16_t& last_used_day,
                           char* name) {
  int16_t handle = open_price_file(ticker);
  if (handle <= 0) return price_file_unopened;
  LoadedBlocks blocks(handle);
  PriceHeader header;
  decode_price_header(blocks.header(), header);
  std::memcpy(name, header.name, sizeof header.name);

  int16_t result = price_history_loaded;
  if (analysis_date < header.first_day) {
    result = no_close_by_analysis_date;
  } else if (header.first_day == header.last_day) {
    result = first_day_is_last_day;
  } else {
    read_price_day(false, 0, 0, 0);
    first_day = header.first_day;
    last_used_day = std::min(header.last_day, analysis_date);
    CurrentBlock current{0, nullptr};
    if (!fill_window(blocks, header.first_day, current)) result = no_close_by_analysis_date;
    keep_in_cache(current);
  }
  dos_close(handle);
  return result;
}
