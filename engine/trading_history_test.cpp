// The windows formed from a price file held in memory against the load's
// windows from the same file, for every analysis date of its history: with
// holidays, a day without a close, an unfilled record and a history shorter
// than the window; and a file cut short inside a record.
#include "engine/trading_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/price_file.h"
#include "engine/price_history.h"
#include "engine/trading_days.h"
#include "files/blocks.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

constexpr int monday = 7000;  // day 7000 is a Monday

DayRecord record_of(int day) {
  DayRecord record;
  const int16_t price = static_cast<int16_t>(20 + day % 37);
  const int16_t fraction = static_cast<int16_t>(day % 16 * 625);
  record.high = {static_cast<int16_t>(price + 1), fraction};
  record.low = {static_cast<int16_t>(price - 1), fraction};
  record.close = {price, fraction};
  record.volume = static_cast<uint32_t>(1000 + day % 101);
  return record;
}

// The bytes of a file from `first` to `last` with a record on every weekday.
std::vector<uint8_t> file_of(int first, int last) {
  const int records = weekday_index(last) - weekday_index(first) + 1;
  const int blocks = 1 + (records + day_records_per_block - 1) / day_records_per_block;
  std::vector<uint8_t> bytes(static_cast<size_t>(blocks) * block_size, 0);
  PriceHeader header;
  std::snprintf(header.name, sizeof header.name, "IN MEMORY");
  header.first_day = static_cast<int16_t>(first);
  header.last_day = static_cast<int16_t>(last);
  encode_price_header(bytes.data(), "MEM", header, "S", "NY");
  for (int day = first; day <= last; ++day) {
    if (weekday_of_day(day) >= 5) continue;
    const RecordPlace place = day_record_place(first, day);
    encode_day_record(bytes.data() + (place.block - 1) * block_size + place.offset, record_of(day));
  }
  return bytes;
}

uint8_t* record_bytes(std::vector<uint8_t>& bytes, int first, int day) {
  const RecordPlace place = day_record_place(first, day);
  return bytes.data() + (place.block - 1) * block_size + place.offset;
}

bool same_window(const PriceWindow& a, const PriceWindow& b) {
  return a.day == b.day && std::memcmp(a.high.data(), b.high.data(), sizeof a.high) == 0 &&
         std::memcmp(a.low.data(), b.low.data(), sizeof a.low) == 0 &&
         std::memcmp(a.close.data(), b.close.data(), sizeof a.close) == 0 && a.volume == b.volume;
}

class TradingHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_drive_folder('D', temp_.path().string());
    std::snprintf(system_parameters.data_path, sizeof system_parameters.data_path, "D:\\");
    std::fill(std::begin(system_parameters.holidays), std::end(system_parameters.holidays), 0);
  }
  void TearDown() override {
    std::fill(std::begin(system_parameters.holidays), std::end(system_parameters.holidays), 0);
    system_parameters.data_path[0] = 0;
    clear_drive_folders();
  }

  // Every analysis date from a week before the first day to the last day:
  // the window formed in memory is the load's.
  void expect_loader_windows(const std::vector<uint8_t>& bytes, int first, int last) {
    std::ofstream(temp_.path() / "MEM.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const TradingHistory history = trading_history(bytes);
    int compared = 0;
    for (int day = first - 7; day <= last; ++day) {
      analysis_date = static_cast<int16_t>(day);
      int16_t first_day = 0, last_used = 0;
      char name[price_name_width + 1];
      const int16_t loaded = load_price_history("MEM", first_day, last_used, name);
      const int latest = last_entry_on_or_before(history, day);
      ASSERT_EQ(loaded != 0, latest < 0) << "day " << day << " load " << loaded;
      if (latest < 0) continue;
      PriceWindow window;
      form_window(history, latest, window);
      ASSERT_TRUE(same_window(window, price_window)) << "day " << day;
      ++compared;
    }
    EXPECT_GT(compared, (last - first) / 2);
  }

  TestFolder temp_{"trading_history"};
};

TEST_F(TradingHistoryTest, WindowsEqualTheLoadsOnEveryDate) {
  const int first = monday, last = monday + 7 * 110 + 2;  // 553 weekdays
  std::vector<uint8_t> bytes = file_of(first, last);
  system_parameters.holidays[0] = static_cast<int16_t>(monday + 7 * 60 + 3);  // a Thursday
  system_parameters.holidays[3] = static_cast<int16_t>(monday + 7 * 100);     // a Monday
  system_parameters.holidays[5] = static_cast<int16_t>(monday - 3);  // before the history
  std::memset(record_bytes(bytes, first, monday + 7 * 70 + 1), 0, day_record_size);  // no close
  uint8_t* unfilled = record_bytes(bytes, first, monday + 7 * 80 + 2);
  put_s16(unfilled, 0, unfilled_high_whole);
  expect_loader_windows(bytes, first, last);
  const TradingHistory history = trading_history(bytes);
  const int unfilled_entry = last_entry_on_or_before(history, monday + 7 * 80 + 2);
  EXPECT_EQ(history.day[static_cast<size_t>(unfilled_entry)], monday + 7 * 80 + 2);
  EXPECT_EQ(history.close[static_cast<size_t>(unfilled_entry)], 0.0f);
}

TEST_F(TradingHistoryTest, ShortHistoryAndShortFile) {
  const int first = monday + 2, last = monday + 7 * 30 + 4;  // 150 weekdays: zero slots first
  std::vector<uint8_t> bytes = file_of(first, last);
  system_parameters.holidays[1] = static_cast<int16_t>(monday - 4);  // a zero slot's weekday
  expect_loader_windows(bytes, first, last);
  // Cut inside the record of a day: the days before it are there, it and
  // the days after it hold nothing. (Today's load drops the days of a
  // block cut short the first time it reads it, so it is not the measure.)
  const int cut_day = monday + 7 * 25 + 1;
  const TradingHistory whole = trading_history(bytes);
  const RecordPlace cut = day_record_place(first, cut_day);
  bytes.resize(static_cast<size_t>(cut.block - 1) * block_size + static_cast<size_t>(cut.offset) + 7);
  const TradingHistory cut_short = trading_history(bytes);
  const size_t kept = static_cast<size_t>(last_entry_on_or_before(whole, cut_day - 1) + 1);
  EXPECT_EQ(cut_short.day, std::vector<int16_t>(whole.day.begin(), whole.day.begin() + kept));
  EXPECT_EQ(cut_short.close, std::vector<float>(whole.close.begin(), whole.close.begin() + kept));
}

TEST_F(TradingHistoryTest, HeadersTheLoadRefusesGiveNoDays) {
  std::vector<uint8_t> bytes = file_of(monday, monday + 30);
  put_s16(bytes.data(), price_last_day_offset, monday);  // first day equals last day
  EXPECT_EQ(trading_history(bytes).size(), 0);
  EXPECT_EQ(trading_history(std::span(bytes.data(), 300)).size(), 0);  // no whole header
}

}  // namespace
