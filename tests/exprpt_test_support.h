// For the whole-program tests of the report program: a private folder that
// is the current folder and drive C, with SYSPARMS.IDX (data path D:\,
// colours that tell the kinds of text apart, holidays up to date) and a data
// folder on drive D holding a security list and price files written with
// the data tool's writers; runs of run_exprpt in process with scripted keys.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/price_history.h"
#include "engine/security.h"
#include "engine/trading_days.h"
#include "exprpt/exprpt.h"
#include "exprpt/signal_test_support.h"
#include "files/blocks.h"
#include "files/keyed_file.h"
#include "lib/dates.h"
#include "lib/help.h"
#include "lib/number_text.h"
#include "lib/printer.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"
#include "platform/printer_ports.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/demo_market.h"
#include "tools/zeldata/price_file_writer.h"

namespace exprpt_support {

// 2024-06-28, a Friday, and the day the tests run on.
constexpr int16_t analysis_day = 16251;
inline const char analysis_day_text[] = "16251";
constexpr int16_t christmas_2024 = 16431;
constexpr int16_t christmas_2023 = 16065;

// Colours of the test installation, each kind with its own attribute.
constexpr uint8_t screen_attribute = 0x17;  // screen 7 on 1
constexpr uint8_t text_attribute = 0x1E;    // text 14 on 1
constexpr uint8_t bold_attribute = 0x4F;    // bold 15 on 4
constexpr uint8_t border_attribute = 0x1A;  // border 10 on 1
constexpr uint8_t title_attribute = 0x1B;   // title 11 on 1
constexpr uint8_t blinking_text_attribute = 0x9E;

// One slot of a price window.
struct Bar {
  float high;
  float low;
  float close;
  uint32_t volume;
};

// A bar with its close in the middle of a range of 1.
inline Bar bar_at(float close, uint32_t volume = 10000) {
  return {close + 0.5f, close - 0.5f, close, volume};
}

inline StoredPrice stored(float price) {
  const int whole = static_cast<int>(std::trunc(price));
  return {static_cast<int16_t>(whole),
          static_cast<int16_t>(std::lround((price - whole) * 10000.0))};
}

// The printed lines (CR LF ended) of a stream, form feeds kept at the start
// of the line after them.
inline std::vector<std::string> printed_lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
    lines.push_back(bytes.substr(start, end - start));
  if (start < bytes.size()) lines.push_back(bytes.substr(start));
  return lines;
}

// A printed line: `text` pieces at their columns in 79 blanks.
inline std::string line_of(std::initializer_list<std::pair<int, std::string>> pieces) {
  std::string line(79, ' ');
  for (const auto& [column, text] : pieces)
    line.replace(column, std::min(text.size(), line.size() - column),
                 text.substr(0, line.size() - column));
  return line;
}

// Ratings chosen by ticker and day, as the rater of a pass; any other day or
// ticker rates 0.3 up and 0.3 down.
class ChosenRatings {
 public:
  void set(const std::string& ticker, std::map<int16_t, DayRatings> days) {
    tables_[ticker] = RatingsTable(std::move(days));
  }
  DayRater rater() const {
    return [this](const char* ticker, int16_t d) {
      auto found = tables_.find(ticker);
      return found == tables_.end() ? DayRatings{0.3f, 0.3f} : found->second(d);
    };
  }

 private:
  std::map<std::string, RatingsTable> tables_;
};

class ExprptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    test_pc_set_clock(2024, 7, 1, 9, 0, 0);
    previous_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    test_pc_set_drive('C', folder_.path().string());
    std::filesystem::create_directory(data_folder());
    std::string error;
    ASSERT_TRUE(use_data_folder(data_folder(), error)) << error;
    write_parameters(christmas_2024);
    print_line = PrintLine{};
  }

  void TearDown() override {
    show_help(-1);
    help_file_name[0] = '\0';
    std::filesystem::current_path(previous_folder_);
    clear_drive_folders();
  }

  std::string data_folder() const { return (folder_.path() / "data").string(); }
  std::string folder() const { return folder_.path().string(); }

  // SYSPARMS.IDX with the test colours, New Year's Day set and Christmas Day
  // on `christmas`.
  void write_parameters(int16_t christmas) {
    ColourSet colours;
    std::copy(std::begin(colour_defaults), std::end(colour_defaults), colours);
    colours[0] = 7, colours[1] = 1;     // screen
    colours[9] = 14, colours[10] = 1;   // text
    colours[11] = 15, colours[12] = 4;  // bold
    colours[13] = 10, colours[14] = 1;  // border
    colours[15] = 11;                   // title
    uint8_t block[block_size];
    build_default_block(block, 'C', 3, 1, colours);
    put_field_text(block, field_offset(1), "D:\\", field_width(1));
    for (int i = 0; i < holiday_count; ++i) put_s16(block, holidays_offset + 2 * i, 0);
    put_s16(block, holidays_offset + 2 * new_years_day, 1);
    put_s16(block, holidays_offset + 2 * christmas_day, christmas);
    ASSERT_EQ(create_parameters_file(block), 1);
  }

  // Stores a security list record (the list closed afterwards).
  void add_security(const std::string& ticker, const std::string& name, char type = 'S',
                    char status = 'A', const std::string& group = "", const std::string& op = "",
                    const std::string& market = "NY", const std::string& first_date = "01/02/90") {
    SecurityRecord record{};
    std::snprintf(record.symbol, sizeof record.symbol, "%s", ticker.c_str());
    std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
    record.security_type[0] = type;
    std::snprintf(record.market, sizeof record.market, "%s", market.c_str());
    std::snprintf(record.group, sizeof record.group, "%s", group.c_str());
    std::snprintf(record.op, sizeof record.op, "%s", op.c_str());
    record.status[0] = status;
    std::snprintf(record.first_date, sizeof record.first_date, "%s", first_date.c_str());
    char key[security_key_size];
    std::snprintf(key, sizeof key, "%s", ticker.c_str());
    ASSERT_GT(open_security_list(), 0);
    ASSERT_GE(security_op("S", key, record), 0);
    close_security_list();
  }

  // The price file of `ticker`: `slots` trading days up to `last_day`
  // (weekdays, no holiday among them), bar_of(s) for window slot s, slot
  // 345 on the last day.
  void write_prices(const std::string& ticker, const std::function<Bar(int slot)>& bar_of,
                    int slots = 346, const std::string& name = "",
                    int16_t last_day = analysis_day) {
    std::vector<int16_t> days;
    for (int day = last_day; static_cast<int>(days.size()) < slots; --day)
      if (weekday_of_day(day) < 5) days.insert(days.begin(), static_cast<int16_t>(day));
    std::vector<PricedDay> priced;
    for (size_t i = 0; i < days.size(); ++i) {
      const Bar bar = bar_of(346 - slots + static_cast<int>(i));
      priced.push_back(
          {days[i], DayRecord{stored(bar.high), stored(bar.low), stored(bar.close), bar.volume}});
    }
    PriceHeader header;
    std::snprintf(header.name, sizeof header.name, "%s",
                  name.empty() ? ticker.c_str() : name.c_str());
    header.first_day = days.front();
    header.last_day = days.back();
    std::string error;
    ASSERT_TRUE(write_price_history(data_file(ticker + ".DAT").c_str(), ticker.c_str(), header, "S",
                                    "NY", priced, error))
        << error;
  }

  // A synthetic market of two years up to the analysis day, whose every
  // report has entries.
  void write_demo(int securities) {
    DemoSettings settings;
    settings.securities = securities;
    settings.years = 2;
    settings.end_day = analysis_day;
    std::string error;
    ASSERT_TRUE(write_demo_market(settings, error)) << error;
  }

  // A security with a flat close, a record and a price file.
  void add_flat_security(const std::string& ticker, float close, const std::string& group = "") {
    add_security(ticker, "FLAT " + ticker, 'S', 'A', group);
    write_prices(ticker, [close](int) { return bar_at(close); });
  }

  // run_exprpt with the command line words after the program name.
  ProgramRun run(const std::vector<std::string>& words, const std::string& keys = "") {
    std::vector<const char*> argv{"exprpt"};
    for (const std::string& w : words) argv.push_back(w.c_str());
    return test_pc_run(keys,
                       [&] { return run_exprpt(static_cast<int>(argv.size()), argv.data()); });
  }

  // The start-up of a run that runs no report: the parameters loaded, the
  // process-wide values set, as a report finds them.
  void start_up() { ASSERT_EQ(run({"S", analysis_day_text}).status, 0); }

  // Runs one report entry point (after start_up) and gives its result.
  static ProgramRun run_report(const std::function<int16_t()>& report,
                               const std::string& keys = "") {
    return test_pc_run(keys, [&] { return static_cast<int>(report()); });
  }

  // Runs a report of group 3 by item, on the analysis day.
  ProgramRun run_item(int item, const std::string& keys = "") {
    return run({"S", analysis_day_text, "3", std::to_string(item)}, keys);
  }

  const std::string& printed() const { return test_pc_printed(0); }
  // Empties the printer's memory between runs of one test (every port ready).
  static void clear_printer() { reset_printers(); }
  std::vector<std::string> lines() const { return printed_lines(printed()); }

  // The prompt on row 24 without the blanks around it.
  static std::string prompt() {
    std::string row = test_pc_row_text(24);
    row.erase(0, row.find_first_not_of(' '));
    row.erase(row.find_last_not_of(' ') + 1);
    return row;
  }

  // The text of `length` cells from (row, column).
  static std::string screen_text(int row, int column, int length) {
    return test_pc_row_text(row).substr(column, length);
  }
  // The attribute of every cell of the run is `attribute`.
  static bool attributes_are(int row, int column, int length, uint8_t attribute) {
    for (int c = column; c < column + length; ++c)
      if (test_pc_attribute(row, c) != attribute) return false;
    return true;
  }

 private:
  TestFolder folder_{"zel_exprpt"};
  std::filesystem::path previous_folder_;
};

}  // namespace exprpt_support
