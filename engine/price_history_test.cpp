#include "engine/price_history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/price_file.h"
#include "engine/trading_days.h"
#include "files/blocks.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

namespace fs = std::filesystem;

// Day 7000 is a Monday; the weeks below count from it.
constexpr int monday = 7000;

bool is_weekday(int day) { return ((day % 7) + 7) % 7 < 5; }

// The record a test stores on a day: prices that encode the day number.
DayRecord record_of(int day) {
  DayRecord record;
  int16_t price = static_cast<int16_t>(day / 100);
  int16_t fraction = static_cast<int16_t>(day % 100 * 100);
  record.high = {static_cast<int16_t>(price + 1), fraction};
  record.low = {static_cast<int16_t>(price - 1), fraction};
  record.close = {price, fraction};
  record.volume = static_cast<uint32_t>(day) * 10;
  return record;
}

float close_of(int day) { return price_value(record_of(day).close); }

class PriceHistoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_drive_folder('D', folder_);
    std::snprintf(system_parameters.data_path, sizeof system_parameters.data_path, "D:\\");
    std::fill(std::begin(system_parameters.holidays), std::end(system_parameters.holidays), 0);
    price_window = PriceWindow{};
  }

  void TearDown() override {
    std::fill(std::begin(system_parameters.holidays), std::end(system_parameters.holidays), 0);
    system_parameters.data_path[0] = 0;
    clear_drive_folders();
    fs::permissions(folder_, fs::perms::owner_all);  // the folder goes with temp_
  }

  // Writes `file` with the header days and a record for every weekday from
  // first to last; `fill` gives each record (the default encodes the day).
  void write_file(const std::string& file, const char* name, int first, int last,
                  const std::function<void(int, uint8_t*)>& fill = {}) {
    std::string dos_name = "D:\\" + file;
    int16_t handle = dos_create(dos_name.c_str(), 0644);
    ASSERT_GT(handle, 0);
    uint8_t block[block_size];
    PriceHeader header;
    std::snprintf(header.name, sizeof header.name, "%s", name);
    header.first_day = static_cast<int16_t>(first);
    header.last_day = static_cast<int16_t>(last);
    encode_price_header(block, file.c_str(), header, "S", "NY");
    EXPECT_EQ(write_block(handle, 1, block), block_size);
    std::memset(block, 0, sizeof block);
    int16_t current = 2;
    for (int day = first; day <= last; ++day) {
      if (!is_weekday(day)) continue;
      RecordPlace place = day_record_place(first, day);
      if (place.block != current) {
        EXPECT_EQ(write_block(handle, current, block), block_size);
        std::memset(block, 0, sizeof block);
        current = place.block;
      }
      if (fill) {
        fill(day, block + place.offset);
      } else {
        encode_day_record(block + place.offset, record_of(day));
      }
    }
    EXPECT_EQ(write_block(handle, current, block), block_size);
    dos_close(handle);
  }

  int16_t load(const char* ticker) {
    first_ = last_used_ = -1;
    std::memset(name_, '#', sizeof name_);
    return load_price_history(ticker, first_, last_used_, name_);
  }

  uintmax_t size_of(const std::string& file) { return fs::file_size(folder_ + "/" + file); }

  TestFolder temp_{"zel_prices"};
  std::string folder_ = temp_.path().string();
  int16_t first_ = -1;
  int16_t last_used_ = -1;
  char name_[37];
};

TEST_F(PriceHistoryTest, FillsTheLatestSlotsWithTradingDaysAndReportsTheHeader) {
  write_file("IBM.DAT", "INTERNATIONAL BUSINESS MACHINES", monday - 700, monday + 60);
  analysis_date = monday + 11;  // a Friday
  ASSERT_EQ(load("IBM"), 0);
  EXPECT_EQ(first_, monday - 700);
  EXPECT_EQ(last_used_, monday + 11);
  EXPECT_STREQ(name_, "INTERNATIONAL BUSINESS MACHINES");
  EXPECT_EQ(price_window.day[345], monday + 11);
  EXPECT_EQ(price_window.day[344], monday + 10);
  EXPECT_EQ(price_window.day[340], monday + 4);  // the weekend is left out
  EXPECT_FLOAT_EQ(price_window.close[345], close_of(monday + 11));
  EXPECT_FLOAT_EQ(price_window.high[345], price_value(record_of(monday + 11).high));
  EXPECT_FLOAT_EQ(price_window.low[345], price_value(record_of(monday + 11).low));
  EXPECT_EQ(price_window.volume[345], (monday + 11) * 10);
  // 346 trading days are 69 weeks and one day back.
  EXPECT_EQ(price_window.day[0], monday + 11 - 69 * 7);
}

TEST_F(PriceHistoryTest, LastUsedDayIsTheHeadersLastDayWhenTheAnalysisDateIsLater) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 4);
  analysis_date = monday + 14;
  ASSERT_EQ(load("IBM"), 0);
  EXPECT_EQ(last_used_, monday + 4);
  EXPECT_EQ(price_window.day[345], monday + 4);  // the days past the end read as zeros
}

TEST_F(PriceHistoryTest, ASaturdayAnalysisDateStartsWithTheFridayBefore) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 60);
  analysis_date = monday + 12;
  ASSERT_EQ(load("IBM"), 0);
  EXPECT_EQ(price_window.day[345], monday + 11);
  EXPECT_FLOAT_EQ(price_window.close[345], close_of(monday + 11));
}

TEST_F(PriceHistoryTest, ASundayAnalysisDateWalksBackOverTheWholeWeekend) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 60);
  system_parameters.holidays[0] = monday + 11;  // the Friday before is a holiday
  analysis_date = monday + 13;
  ASSERT_EQ(load("IBM"), 0);
  EXPECT_EQ(price_window.day[345], monday + 10);
  EXPECT_EQ(price_window.day[341], monday + 4);  // and the next weekend back too
}

// A first day stored on a Saturday (no writer of the suite does so) still
// numbers its records from the Monday after it.
TEST_F(PriceHistoryTest, AFirstDayOnAWeekendStartsTheRecordsOnTheMondayAfter) {
  write_file("SAT.DAT", "SATURDAY", monday + 12, monday + 60);
  analysis_date = monday + 13;  // the Sunday: its Friday lies before the first day
  EXPECT_EQ(load("SAT"), -2);
  analysis_date = monday + 15;
  ASSERT_EQ(load("SAT"), 0);
  EXPECT_EQ(price_window.day[345], monday + 15);
  EXPECT_FLOAT_EQ(price_window.close[345], close_of(monday + 15));
  EXPECT_FLOAT_EQ(price_window.close[344], close_of(monday + 14));
  EXPECT_EQ(price_window.day[343], monday + 11);  // before the first day: a zero slot
  EXPECT_EQ(price_window.close[343], 0.0f);
}

TEST_F(PriceHistoryTest, AListedHolidayTakesNoSlotEvenWithPrices) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 60);
  system_parameters.holidays[3] = monday + 9;  // a Wednesday with a full record
  analysis_date = monday + 11;
  ASSERT_EQ(load("IBM"), 0);
  EXPECT_EQ(price_window.day[344], monday + 10);
  EXPECT_EQ(price_window.day[343], monday + 8);
  EXPECT_FLOAT_EQ(price_window.close[343], close_of(monday + 8));
}

TEST_F(PriceHistoryTest, EveryListedHolidayTakesNoSlotWhateverTheOrderOfTheList) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 60);
  // Out of order, one twice, one on a Saturday, one after the analysis date,
  // one empty entry and one before the first day.
  const int16_t listed[holiday_count] = {monday + 9, monday - 3,  monday + 2,  monday + 2,
                                         monday + 5, monday + 30, -4,          monday - 10,
                                         0,          monday - 800};
  std::copy(std::begin(listed), std::end(listed), system_parameters.holidays);
  analysis_date = monday + 11;
  ASSERT_EQ(load("IBM"), 0);
  int slot = 345;
  for (int day = monday + 11; day >= monday - 30; --day) {
    if (!is_weekday(day) || std::find(std::begin(listed), std::end(listed), day) != std::end(listed))
      continue;
    EXPECT_EQ(price_window.day[slot], day) << slot;
    EXPECT_FLOAT_EQ(price_window.close[slot], close_of(day)) << slot;
    --slot;
  }
}

TEST_F(PriceHistoryTest, DaysWithoutAPositiveCloseTakeNoSlot) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 60, [](int day, uint8_t* record) {
    DayRecord values = record_of(day);
    if (day == monday + 10) values.close = {0, 0};
    if (day == monday + 9) values.close = {-5, 0};
    encode_day_record(record, values);
  });
  analysis_date = monday + 11;
  ASSERT_EQ(load("IBM"), 0);
  EXPECT_EQ(price_window.day[344], monday + 8);
}

TEST_F(PriceHistoryTest, SlotsBeforeTheFirstDayAreZeroWithTheirWeekdaysDayNumbers) {
  // 20 weeks of weekdays: the first day is 100 trading days before Friday.
  int friday = monday + 20 * 7 + 4;
  int first = monday + 7;
  write_file("NEW.DAT", "NEW ISSUE", first, friday);
  system_parameters.holidays[0] = first - 5;  // a holiday before the history takes no slot
  analysis_date = static_cast<int16_t>(friday);
  ASSERT_EQ(load("NEW"), 0);
  EXPECT_EQ(price_window.day[246], first);
  EXPECT_FLOAT_EQ(price_window.close[246], close_of(first));
  EXPECT_EQ(price_window.day[345], friday);
  EXPECT_EQ(price_window.day[245], first - 3);  // the Friday before
  EXPECT_EQ(price_window.day[244], first - 4);
  EXPECT_EQ(price_window.day[243], first - 6);  // Wednesday first - 5 is skipped
  EXPECT_EQ(price_window.day[242], first - 7);
  EXPECT_EQ(price_window.day[241], first - 10);
  for (int slot = 0; slot <= 245; ++slot) {
    EXPECT_EQ(price_window.high[slot], 0.0f) << slot;
    EXPECT_EQ(price_window.low[slot], 0.0f) << slot;
    EXPECT_EQ(price_window.close[slot], 0.0f) << slot;
    EXPECT_EQ(price_window.volume[slot], 0) << slot;
    EXPECT_TRUE(is_weekday(price_window.day[slot])) << slot;
  }
}

// Day numbers below 0 (days before day 0, a Monday) and a history that
// starts on one of them: the walk and the record places count weekdays the
// same way on both sides of day 0.
TEST_F(PriceHistoryTest, AHistoryAcrossDayZeroPlacesEveryDay) {
  const auto marked = [](int day) {
    DayRecord values;
    values.high = {static_cast<int16_t>(day + 1001), 0};
    values.low = {static_cast<int16_t>(day + 999), 0};
    values.close = {static_cast<int16_t>(day + 1000), 0};
    values.volume = static_cast<uint32_t>(day + 1000);
    return values;
  };
  const int first = -403;  // a Thursday
  write_file("OLD.DAT", "BEFORE DAY ZERO", first, 200,
             [&](int day, uint8_t* record) { encode_day_record(record, marked(day)); });
  system_parameters.holidays[0] = 50;  // a Tuesday
  analysis_date = 100;                 // a Wednesday
  ASSERT_EQ(load("OLD"), 0);
  int slot = 345;
  for (int day = 100; slot >= 0; --day) {
    if (!is_weekday(day) || day == 50) continue;
    ASSERT_GE(day, first);
    EXPECT_EQ(price_window.day[slot], day) << slot;
    EXPECT_EQ(price_window.close[slot], static_cast<float>(day + 1000)) << slot;
    EXPECT_EQ(price_window.volume[slot], day + 1000) << slot;
    --slot;
  }
  EXPECT_LT(price_window.day[0], 0);
}

TEST_F(PriceHistoryTest, ARecordOfSpacesTakesASlotWithZeroValues) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 60, [](int day, uint8_t* record) {
    if (day == monday + 10) {
      std::memset(record, ' ', day_record_size);
    } else {
      encode_day_record(record, record_of(day));
    }
  });
  analysis_date = monday + 11;
  ASSERT_EQ(load("IBM"), 0);
  EXPECT_EQ(price_window.day[344], monday + 10);
  EXPECT_EQ(price_window.high[344], 0.0f);
  EXPECT_EQ(price_window.low[344], 0.0f);
  EXPECT_EQ(price_window.close[344], 0.0f);
  EXPECT_EQ(price_window.volume[344], 0);
  EXPECT_EQ(price_window.day[343], monday + 9);
}

TEST_F(PriceHistoryTest, RefusesHeadersThatCannotBeLoaded) {
  write_file("SAME.DAT", "ONE DAY", monday + 3, monday + 3);
  write_file("LATE.DAT", "STARTS LATER", monday + 14, monday + 60);
  write_file("NONE.DAT", "NO CLOSE", monday - 70, monday + 60,
             [](int, uint8_t* record) { std::memset(record, 0, day_record_size); });
  analysis_date = monday + 11;
  EXPECT_EQ(load("SAME"), -3);  // even though the analysis date is later
  EXPECT_STREQ(name_, "ONE DAY");
  EXPECT_EQ(load("LATE"), -2);
  EXPECT_EQ(load("NONE"), -2);
  EXPECT_EQ(first_, monday - 70);
  EXPECT_EQ(load("MISSING"), -1);
}

TEST_F(PriceHistoryTest, AnEmptyFileReadsAsOneDayAndATruncatedOneAsTheRecordsItHolds) {
  std::FILE* empty = std::fopen((folder_ + "/EMPTY.DAT").c_str(), "wb");
  std::fclose(empty);
  int first = monday - 700;
  write_file("SHORT.DAT", "SIX RECORDS", first, monday + 60);
  fs::resize_file(folder_ + "/SHORT.DAT", block_size + 6 * day_record_size);
  analysis_date = monday + 11;
  EXPECT_EQ(load("EMPTY"), -3);  // first and last day both read as 0
  ASSERT_EQ(load("SHORT"), 0);
  EXPECT_EQ(price_window.day[345], first + 7);  // record 6, the second Monday
  EXPECT_FLOAT_EQ(price_window.close[345], close_of(first + 7));
  EXPECT_EQ(price_window.day[344], first + 4);
  EXPECT_EQ(price_window.close[339], 0.0f);  // before the first day
  EXPECT_EQ(size_of("SHORT.DAT"), static_cast<uintmax_t>(block_size + 6 * day_record_size));
  EXPECT_EQ(size_of("EMPTY.DAT"), 0u);
}

TEST_F(PriceHistoryTest, DeviceNamedTickersReadTheirXxFile) {
  write_file("PRNXX.DAT", "PRN FILE", monday - 700, monday + 60);
  write_file("PRNT.DAT", "PRNT FILE", monday - 700, monday + 60);
  analysis_date = monday + 11;
  ASSERT_EQ(load("PRN"), 0);
  EXPECT_STREQ(name_, "PRN FILE");
  ASSERT_EQ(load("PRNT"), 0);
  EXPECT_STREQ(name_, "PRNT FILE");
}

TEST_F(PriceHistoryTest, UnsafeTickersAreNeverOpened) {
  fs::create_directory(folder_ + "/SUB");
  write_file("SUB/IBM.DAT", "INSIDE A FOLDER", monday - 700, monday + 60);
  write_file("A.B.DAT", "TWO DOTS", monday - 700, monday + 60);
  write_file("IB M.DAT", "A BLANK", monday - 700, monday + 60);
  analysis_date = monday + 11;
  for (const char* ticker : {"SUB\\IBM", "SUB/IBM", "..\\IBM", "D:SUB", "A.B", "IB M", "A\x01"}) {
    EXPECT_EQ(load(ticker), -1) << ticker;
  }
}

// The case run with the folder and file made read-only. Exits with 0 when the
// window loads as from a writable file and the file keeps its size.
[[noreturn]] void load_read_only(const std::string& folder, uintmax_t size) {
  if (geteuid() == 0 && setuid(65534) != 0) {
    std::fprintf(stderr, "cannot leave root\n");
    std::_Exit(2);
  }
  int16_t first = 0;
  int16_t last_used = 0;
  char name[37];
  int16_t result = load_price_history("IBM", first, last_used, name);
  bool ok = result == 0 && price_window.day[345] == monday + 4 &&
            price_window.close[345] == close_of(monday + 4) &&
            fs::file_size(folder + "/IBM.DAT") == size;
  if (!ok) std::fprintf(stderr, "result %d, size %ju\n", result, fs::file_size(folder + "/IBM.DAT"));
  std::_Exit(ok ? 0 : 1);
}

// Permission bits do not stop root, so the load runs in a child process
// that gives up root first (as user "nobody").
TEST_F(PriceHistoryTest, AReadOnlyFolderStillLoadsAndIsNotExtended) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 4);
  uintmax_t size = size_of("IBM.DAT");
  fs::permissions(folder_ + "/IBM.DAT", fs::perms::owner_read | fs::perms::group_read |
                                            fs::perms::others_read);
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec |
                               fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
  analysis_date = monday + 7 * 30;
  EXPECT_EXIT(load_read_only(folder_, size), ::testing::ExitedWithCode(0), "");
}

// The load as the file layout describes it, one day and one block at a time
// through read_price_day, into `window`: what the load, which reads the file
// in as few reads as it can, must give, window and file alike.
int16_t load_day_by_day(const std::string& dos_name, PriceWindow& window) {
  // Read-write where it may: read_price_day must not write even then.
  int16_t handle = dos_open(dos_name.c_str(), DosAccess::read_write);
  if (handle <= 0) handle = dos_open(dos_name.c_str(), DosAccess::read_only);
  if (handle <= 0) return -1;
  uint8_t block[block_size] = {};
  EXPECT_GE(read_block(handle, 1, block), 0);  // a header cut short reads as zeros past its end
  PriceHeader header;
  decode_price_header(block, header);
  int16_t result = 0;
  if (analysis_date < header.first_day) {
    result = -2;
  } else if (header.first_day == header.last_day) {
    result = -3;
  } else {
    read_price_day(false, 0, 0, 0);
    int slot = PriceWindow::slots - 1;
    for (int day = analysis_date; slot >= 0; --day) {
      if (day < header.first_day && slot == PriceWindow::slots - 1) {
        result = -2;
        break;
      }
      if (day_code(day) >= 5) continue;
      PriceDay values;
      if (day >= header.first_day) {
        values = read_price_day(false, handle, header.first_day, day);
        if (!(values.close > 0)) continue;
      }
      window.high[slot] = values.high;
      window.low[slot] = values.low;
      window.close[slot] = values.close;
      window.volume[slot] = values.volume;
      window.day[slot--] = static_cast<int16_t>(day);
    }
  }
  dos_close(handle);
  return result;
}

// A price file for the load and the day-by-day reading to compare on: its
// header's days, the weekdays that hold records (from the first day on), the
// days with no close and the size it is cut to (0: not cut).
struct FileShape {
  const char* what;
  int first, last, written_last;
  int no_close_every;  // every n-th weekday has a zero close (0: none)
  uintmax_t cut_to;
  int analysis;
};

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(PriceHistoryTest, TheLoadGivesWhatReadingDayByDayGives) {
  const FileShape shapes[] = {
      {"within the first read", monday - 700, monday + 60, monday + 60, 0, 0, monday + 11},
      {"long: the window lies past the first read", monday - 3000, monday + 60, monday + 60, 0, 0,
       monday + 11},
      {"many days without a close: the walk reads on", monday - 3000, monday + 60, monday + 60, 2, 0,
       monday + 11},
      {"cut inside a block", monday - 700, monday + 60, monday + 60, 0, 512 * 10 + 100, monday + 60},
      {"cut at a block's end", monday - 700, monday + 60, monday + 60, 0, 512 * 10, monday + 60},
      {"header days far past the records", monday - 700, monday + 1400, monday, 0, 0, monday + 1400},
      {"header days far past the file's end", monday - 700, monday + 1400, monday + 1400, 0,
       512 * 18 + 300, monday + 1400},
      {"long, cut past the first read", monday - 3000, monday + 60, monday + 60, 0, 512 * 40 + 200,
       monday + 11},
      {"long, cut inside the first read", monday - 3000, monday + 60, monday + 60, 0, 512 * 20 + 7,
       monday + 11},
      {"only the header", monday - 700, monday + 60, monday + 60, 0, 512, monday + 11},
      {"half a header", monday - 700, monday + 60, monday + 60, 0, 50, monday + 11},
      {"the analysis date before the first day", monday - 700, monday + 60, monday + 60, 0, 0,
       monday - 800},
      {"the analysis date far past the end", monday - 700, monday + 60, monday + 60, 0, 0,
       monday + 7000},
  };
  system_parameters.holidays[0] = monday + 3;
  system_parameters.holidays[1] = monday - 2000;
  for (const FileShape& shape : shapes) {
    SCOPED_TRACE(shape.what);
    write_file("IBM.DAT", "IBM", shape.first, shape.last, [&](int day, uint8_t* record) {
      if (day > shape.written_last) return;
      DayRecord values = record_of(day);
      if (shape.no_close_every && weekday_index(day) % shape.no_close_every == 0) values.close = {};
      encode_day_record(record, values);
    });
    if (shape.cut_to) fs::resize_file(folder_ + "/IBM.DAT", shape.cut_to);
    fs::copy_file(folder_ + "/IBM.DAT", folder_ + "/REF.DAT", fs::copy_options::overwrite_existing);
    const std::string written = bytes_of(folder_ + "/IBM.DAT");
    analysis_date = static_cast<int16_t>(shape.analysis);

    PriceWindow expected{};
    price_window = PriceWindow{};
    int16_t expected_result = load_day_by_day("D:\\REF.DAT", expected);
    ASSERT_EQ(load("IBM"), expected_result);
    EXPECT_EQ(std::memcmp(&price_window, &expected, sizeof expected), 0);
    for (const char* file : {"/IBM.DAT", "/REF.DAT"})  // neither reader writes
      EXPECT_TRUE(bytes_of(folder_ + file) == written) << file << ": " << size_of(file + 1);
  }
}

// Read-only, the same: a block cut short stays short however far the walk
// started.
[[noreturn]] void compare_read_only(const std::string& folder) {
  if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
  PriceWindow expected{};
  int16_t expected_result = load_day_by_day("D:\\REF.DAT", expected);
  int16_t first = 0, last_used = 0;
  char name[37];
  price_window = PriceWindow{};
  bool same = load_price_history("IBM", first, last_used, name) == expected_result &&
              std::memcmp(&price_window, &expected, sizeof expected) == 0 &&
              bytes_of(folder + "/IBM.DAT") == bytes_of(folder + "/REF.DAT") &&
              fs::file_size(folder + "/IBM.DAT") == 512 * 10 + 100;
  std::_Exit(same ? 0 : 1);
}

TEST_F(PriceHistoryTest, ReadOnlyTheLoadGivesWhatReadingDayByDayGives) {
  write_file("IBM.DAT", "IBM", monday - 700, monday + 60);
  fs::resize_file(folder_ + "/IBM.DAT", 512 * 10 + 100);
  fs::copy_file(folder_ + "/IBM.DAT", folder_ + "/REF.DAT");
  const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(folder_ + "/IBM.DAT", read_only);
  fs::permissions(folder_ + "/REF.DAT", read_only);
  fs::permissions(folder_, read_only | fs::perms::owner_exec | fs::perms::group_exec |
                               fs::perms::others_exec);
  analysis_date = monday + 60;
  EXPECT_EXIT(compare_read_only(folder_), ::testing::ExitedWithCode(0), "");
}

// A read the file cannot answer in full: a day past its end, a last block
// cut short (a truncated copy). The file has records from `first` to
// monday + 60 and is cut after the record of `cut_after` and `part` bytes of
// the next one (`cut_after` 0: whole).
struct ShortRead {
  const char* what;
  int first, cut_after, part;
  int analysis;
};

const ShortRead short_reads[] = {
    {"a day past the end", monday - 700, 0, 0, monday + 7 * 30},
    {"a day far past the end", monday - 700, 0, 0, monday + 7000},
    {"the last block cut after the last record", monday - 700, monday + 60, 0, monday + 60},
    {"cut after the last record, read past the end", monday - 700, monday + 60, 0, monday + 7 * 30},
    {"cut inside a record: its close is there, its volume not", monday - 700, monday + 57, 12,
     monday + 60},
    {"long, the last block cut, past the first read", monday - 3000, monday + 60, 0, monday + 60},
    {"long, cut inside the first read, read past the end", monday - 3000, monday - 2000, 0,
     monday + 60},
};

// Where day's record starts in the file.
uintmax_t record_start(int first, int day) {
  RecordPlace place = day_record_place(first, day);
  return static_cast<uintmax_t>(place.block - 1) * block_size + place.offset;
}

// The size of short read `c`'s file cut short, or 0.
uintmax_t cut_size(const ShortRead& c) {
  if (c.cut_after == 0) return 0;
  return record_start(c.first, c.cut_after) + day_record_size + c.part;
}

// The latest weekday up to `day` whose close (record bytes 8 ... 11) lies in
// a file of `size` bytes.
int latest_close_held(int first, uintmax_t size, int day) {
  constexpr int close_end = 12;
  for (;; --day) {
    if (is_weekday(day) && record_start(first, day) + close_end <= size) return day;
  }
}

// Loads short read n from CUTn.DAT and from WHOLEn.DAT, the same bytes with
// zeros to the end of the last block: the window must be the same, the
// latest day the latest the file holds, and CUTn.DAT keep its bytes.
// Gives what went wrong, or the empty text.
std::string load_short_read(const std::string& folder, int n, const std::string& cut_bytes) {
  const ShortRead& c = short_reads[n];
  const std::string cut = "CUT" + std::to_string(n);
  analysis_date = static_cast<int16_t>(c.analysis);
  int16_t first = 0, last_used = 0;
  char name[37];
  price_window = PriceWindow{};
  const std::string whole_name = "WHOLE" + std::to_string(n);
  int16_t whole_result = load_price_history(whole_name.c_str(), first, last_used, name);
  const PriceWindow whole = price_window;
  price_window = PriceWindow{};
  int16_t result = load_price_history(cut.c_str(), first, last_used, name);
  std::string wrong;
  if (whole_result != 0 || result != 0)
    wrong += "; results " + std::to_string(whole_result) + ", " + std::to_string(result);
  if (std::memcmp(&price_window, &whole, sizeof whole) != 0) wrong += "; the windows differ";
  const int latest =
      latest_close_held(c.first, cut_bytes.size(), std::min(c.analysis, monday + 60));
  if (price_window.day[345] != latest)
    wrong += "; latest day " + std::to_string(price_window.day[345]) + ", not " +
             std::to_string(latest);
  if (bytes_of(folder + "/" + cut + ".DAT") != cut_bytes) wrong += "; the file changed";
  return wrong.empty() ? "" : std::string(c.what) + wrong + "\n";
}

class ShortReadTest : public PriceHistoryTest {
 protected:
  // Writes every short read's files; gives the cut files' bytes.
  std::vector<std::string> write_short_reads() {
    std::vector<std::string> bytes;
    for (size_t n = 0; n < std::size(short_reads); ++n) {
      const ShortRead& c = short_reads[n];
      const std::string cut = folder_ + "/CUT" + std::to_string(n) + ".DAT";
      write_file("CUT" + std::to_string(n) + ".DAT", "CUT", c.first, monday + 60);
      if (cut_size(c)) fs::resize_file(cut, cut_size(c));
      bytes.push_back(bytes_of(cut));
      std::string whole = bytes.back();
      whole.resize((whole.size() + block_size - 1) / block_size * block_size, '\0');
      std::ofstream(folder_ + "/WHOLE" + std::to_string(n) + ".DAT", std::ios::binary) << whole;
    }
    return bytes;
  }
};

TEST_F(ShortReadTest, AReadPastTheEndOrOfABlockCutShortTakesTheBytesThereAndWritesNothing) {
  const std::vector<std::string> bytes = write_short_reads();
  for (size_t n = 0; n < bytes.size(); ++n)
    EXPECT_EQ(load_short_read(folder_, static_cast<int>(n), bytes[n]), "");
}

// The same as a user who may not write the files or the folder (root
// writes them all the same): a child process that gives up root.
TEST_F(ShortReadTest, AReadOnlyFileReadsTheSame) {
  const std::vector<std::string> bytes = write_short_reads();
  const fs::perms read_only =
      fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const auto& entry : fs::directory_iterator(folder_))
    fs::permissions(entry.path(), read_only);
  fs::permissions(folder_, read_only | fs::perms::owner_exec | fs::perms::group_exec |
                               fs::perms::others_exec);
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && setuid(65534) != 0) std::_Exit(2);
        std::string wrong;
        for (size_t n = 0; n < bytes.size(); ++n)
          wrong += load_short_read(folder_, static_cast<int>(n), bytes[n]);
        std::fprintf(stderr, "%s", wrong.c_str());
        std::_Exit(wrong.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// The block cache lives from one load to the next: the load leaves in it the
// last block it read, which read_price_day then gives without reading.
TEST_F(PriceHistoryTest, TheLoadLeavesTheLastBlockItReadInTheCache) {
  write_file("IBM.DAT", "IBM", monday - 3000, monday + 60);
  analysis_date = monday + 11;
  ASSERT_EQ(load("IBM"), 0);
  const int oldest = price_window.day[0];
  const RecordPlace place = day_record_place(monday - 3000, oldest);
  std::vector<uint8_t> zeros(block_size, 0);
  int16_t handle = dos_open("D:\\IBM.DAT", DosAccess::read_write);
  ASSERT_GT(handle, 0);
  EXPECT_EQ(write_block(handle, place.block, zeros.data()), block_size);
  EXPECT_FLOAT_EQ(read_price_day(false, handle, monday - 3000, oldest).close, close_of(oldest));
  EXPECT_EQ(read_price_day(true, handle, monday - 3000, oldest).close, 0.0f);
  dos_close(handle);
}

TEST_F(PriceHistoryTest, ReadPriceDayKeepsItsBlockUntilRereadOrEmptied) {
  write_file("IBM.DAT", "IBM", monday, monday + 60);
  int16_t reader = dos_open("D:\\IBM.DAT", DosAccess::read_only);
  ASSERT_GT(reader, 0);
  read_price_day(false, 0, 0, 0);
  EXPECT_FLOAT_EQ(read_price_day(false, reader, monday, monday + 1).close, close_of(monday + 1));

  int16_t writer = dos_open("D:\\IBM.DAT", DosAccess::read_write);
  uint8_t block[block_size];
  EXPECT_EQ(read_block(writer, 2, block), block_size);
  DayRecord changed = record_of(monday + 1);
  changed.close = {99, 5000};
  encode_day_record(block + day_record_place(monday, monday + 1).offset, changed);
  EXPECT_EQ(write_block(writer, 2, block), block_size);
  dos_close(writer);

  EXPECT_FLOAT_EQ(read_price_day(false, reader, monday, monday + 1).close, close_of(monday + 1));
  EXPECT_FLOAT_EQ(read_price_day(true, reader, monday, monday + 1).close, 99.5f);
  read_price_day(false, 0, 0, 0);
  EXPECT_FLOAT_EQ(read_price_day(false, reader, monday, monday + 2).close, close_of(monday + 2));
  dos_close(reader);
}

}  // namespace
