// zeldata processes racing on one data folder: two loops of adds, two
// imports into one price file, readers beside a writer, the report pass
// beside imports of prices. The lock makes each change whole, and a price
// file is put in place whole; every exit status tells the truth.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/price_history.h"
#include "engine/security.h"
#include "engine/security_rating.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

namespace fs = std::filesystem;

struct Ran {
  int status = -1;
  std::string output;
};

std::string quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs the zeldata program with `words`; standard output and error together.
Ran zeldata(const std::vector<std::string>& words) {
  std::string command = quoted(ZEL_ZELDATA);
  for (const std::string& word : words) command += " " + quoted(word);
  Ran ran;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return ran;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.output.append(buffer, n);
  int status = pclose(pipe);
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return ran;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> all;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) all.push_back(line);
  return all;
}

class Racing : public ZeldataTest {
 protected:
  void SetUp() override { make_list(); }
  // Two loops of imports into ten new price files, one of early days and
  // one of late, their volumes in units of the shares given.
  void two_imports_into_one_price_file(long long early_shares, long long late_shares);
};

TEST_F(Racing, TwoLoopsOfAddsLoseNothingAndShareNoRecord) {
  constexpr int each = 40;
  std::vector<Ran> runs[2];
  auto loop = [&](int which) {
    for (int n = 0; n < each; ++n) {
      std::string symbol = std::string(which ? "B" : "A") + std::to_string(100 + n);
      runs[which].push_back(zeldata({"add", data(), symbol, "NAME OF " + symbol}));
    }
  };
  std::thread first(loop, 0), second(loop, 1);
  first.join();
  second.join();
  std::set<std::string> added;
  for (int which = 0; which < 2; ++which) {
    for (int n = 0; n < each; ++n) {
      const Ran& ran = runs[which][static_cast<size_t>(n)];
      std::string symbol = std::string(which ? "B" : "A") + std::to_string(100 + n);
      if (ran.status == 0) {
        EXPECT_EQ(ran.output, "added " + symbol + "\n");
        added.insert(symbol);
      } else {
        // Only a lock held past the wait may stop an add, and it says so.
        EXPECT_EQ(ran.status, 1);
        EXPECT_NE(ran.output.find("in use by"), std::string::npos) << ran.output;
      }
    }
  }
  EXPECT_GE(added.size(), static_cast<size_t>(each));  // the waits are far longer than an add
  Ran listed = zeldata({"list", data(), "--csv"});
  ASSERT_EQ(listed.status, 0) << listed.output;
  std::vector<std::string> rows = lines(listed.output);
  ASSERT_EQ(rows.size(), added.size() + 1);
  for (size_t i = 1; i < rows.size(); ++i) {
    std::string symbol = rows[i].substr(0, rows[i].find(','));
    EXPECT_EQ(added.count(symbol), 1u) << rows[i];
    EXPECT_EQ(rows[i], symbol + ",NAME OF " + symbol + ",S,,,,A,");  // its own name, not another's
  }
  Ran checked = zeldata({"check", data()});
  EXPECT_EQ(checked.status, 1) << checked.output;  // no price files, and nothing else
  for (const std::string& line : lines(checked.output)) {
    if (line.find(" securities, ") != std::string::npos) continue;
    EXPECT_NE(line.find(": no price file "), std::string::npos) << line;
  }
}

// Weekdays from 2024-03-04 on, `count` of them from the `skip`th, volumes
// in units of `shares`.
std::string history(int skip, int count, long long shares = 1) {
  std::string csv = "Date,High,Low,Close,Volume\n";
  int day = 4, month = 3, weekday = 0, seen = 0;
  while (seen < skip + count) {
    if (weekday < 5) {
      if (seen >= skip) {
        char row[64];
        std::snprintf(row, sizeof row, "2024-%02d-%02d,%d,1,2,%lld\n", month, day, 3 + seen,
                      (100 + seen) * shares);
        csv += row;
      }
      ++seen;
    }
    weekday = (weekday + 1) % 7;
    if (++day > (month == 3 ? 31 : 30)) day = 1, ++month;
  }
  return csv;
}

void Racing::two_imports_into_one_price_file(long long early_shares, long long late_shares) {
  const std::string early = write_csv("early.csv", history(0, 15, early_shares));
  std::string late_days = history(15, 15, late_shares);
  const std::string late = write_csv("late.csv", late_days);
  const std::string both = history(0, 15, early_shares) + late_days.substr(late_days.find('\n') + 1);
  constexpr int rounds = 10;
  std::vector<Ran> runs[2];
  auto loop = [&](int which) {
    for (int n = 0; n < rounds; ++n)
      runs[which].push_back(
          zeldata({"import", data(), which ? late : early, "--symbol", "T" + std::to_string(n)}));
  };
  std::thread first(loop, 0), second(loop, 1);
  first.join();
  second.join();
  for (const std::vector<Ran>& ran : runs)
    for (const Ran& run : ran) EXPECT_EQ(run.status, 0) << run.output;
  // Every file holds both imports' days, whichever came first.
  ASSERT_EQ(run({"import", data(), write_csv("all.csv", both), "--symbol", "ALL"}), 0) << err_;
  ASSERT_EQ(run({"show", data(), "ALL"}), 0);
  const std::string expected = out_;
  for (int n = 0; n < rounds; ++n) {
    ASSERT_EQ(run({"show", data(), "T" + std::to_string(n)}), 0) << err_;
    EXPECT_EQ(out_, expected) << "T" << n;
  }
  for (const std::string& name : names_in(data())) EXPECT_NE(name.rfind(".zel-", 0), 0u) << name;
  EXPECT_EQ(run({"check", data()}), 0) << out_;
}

// Two imports of the same 300 securities, one in the other's reverse order:
// each holds the locks of the files in its batch, so when they meet each
// finds the next file locked by the other. Neither waits while it holds
// locks (it puts its batch in place first), so both go through at once and
// every file ends with both imports' days.
TEST_F(Racing, TwoBulkImportsInOppositeOrdersNeverWaitForEachOther) {
  constexpr int securities = 300;
  const std::string early_days = history(0, 15), late_days = history(15, 15);
  std::vector<std::string> early{"import", data()}, late{"import", data()};
  fs::create_directory(folder_ + "/early");
  fs::create_directory(folder_ + "/late");
  fs::create_directory(folder_ + "/first");
  for (int n = 0; n < securities; ++n) {
    char name[16];
    std::snprintf(name, sizeof name, "t%03d.csv", n);
    early.push_back(write_csv(std::string("early/") + name, early_days));
    late.push_back(write_csv(std::string("late/") + name, late_days));
  }
  // The files exist, so each import locks the ones it changes.
  std::vector<std::string> first_day = early;
  for (size_t i = 2; i < first_day.size(); ++i)
    first_day[i] = write_csv("first/" + fs::path(early[i]).filename().string(), history(0, 1));
  ASSERT_EQ(run(first_day), 0) << err_;
  std::reverse(late.begin() + 2, late.end());
  Ran ran[2];
  std::thread first([&] { ran[0] = zeldata(early); }), second([&] { ran[1] = zeldata(late); });
  first.join();
  second.join();
  for (const Ran& run : ran) {
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("in use"), std::string::npos) << run.output;
  }
  ASSERT_EQ(run({"import", data(), write_csv("all.csv", history(0, 30)), "--symbol", "ALL"}), 0) << err_;
  ASSERT_EQ(run({"show", data(), "ALL"}), 0);
  const std::string expected = out_;
  for (int n = 0; n < securities; n += 37) {
    char ticker[16];
    std::snprintf(ticker, sizeof ticker, "T%03d", n);
    ASSERT_EQ(run({"show", data(), ticker}), 0) << err_;
    EXPECT_EQ(out_, expected) << ticker;
  }
}

TEST_F(Racing, TwoImportsIntoOnePriceFileMergeOneAfterTheOther) { two_imports_into_one_price_file(1, 1); }

// The early days need scale 10, the late ones 100: whichever comes first,
// the file ends at scale 100 with every volume as the import of both gives.
TEST_F(Racing, TwoImportsAtTwoVolumeScalesEndAtTheLargerOne) {
  two_imports_into_one_price_file(100000, 1000000);
  EXPECT_EQ(bytes_of(data() + "/VOLSCALE.ZEL").substr(0, 9), "ALL 100\nT");
}

TEST_F(Racing, AReaderBesideAWriterNeverSeesDamage) {
  ASSERT_EQ(run({"add", data(), "FIRST", "FIRST"}), 0);
  std::atomic<bool> writing = true;
  std::vector<Ran> adds, reads;
  std::thread writer([&] {
    for (int n = 0; n < 40; ++n)
      adds.push_back(zeldata({"add", data(), "K" + std::to_string(1000 + n), "K"}));
    writing = false;
  });
  while (writing || reads.size() < 5) reads.push_back(zeldata({"list", data(), "--csv"}));
  writer.join();
  reads.push_back(zeldata({"list", data(), "--csv"}));
  for (const Ran& ran : adds) EXPECT_EQ(ran.status, 0) << ran.output;
  size_t before = 0;
  for (const Ran& ran : reads) {
    ASSERT_EQ(ran.status, 0) << ran.output;
    std::vector<std::string> rows = lines(ran.output);
    ASSERT_GE(rows.size(), 2u);
    // Whole rows in key order, each a complete record, and never fewer than
    // an earlier reading saw.
    for (size_t i = 2; i < rows.size(); ++i) EXPECT_LT(rows[i - 1], rows[i]);
    for (size_t i = 1; i < rows.size(); ++i)
      EXPECT_EQ(rows[i].substr(rows[i].find(',')),
                rows[i][0] == 'F' ? ",FIRST,S,,,,A," : ",K,S,,,,A,");
    EXPECT_GE(rows.size(), before);
    before = rows.size();
  }
  EXPECT_EQ(before, 42u);
}

// A day's prices for one security, as a download gives them.
std::string day_row(const std::string& date, int n) {
  return "Date,High,Low,Close,Volume\n" + date + "," + std::to_string(30 + n) + "," +
         std::to_string(20 + n) + "," + std::to_string(25 + n) + ",5000\n";
}

// What the load of the report pass relies on, without a lock of its own: an
// import never writes a price file in place. A reader that opened the file
// before the import reads the old bytes whole after it; the name then
// holds another file, the new one.
TEST_F(Racing, AnImportPutsTheNewPriceFileInPlaceAndLeavesTheOpenOneWhole) {
  const std::string market = folder_ + "/market";
  ASSERT_EQ(run({"demo", market, "--securities", "3", "--end", "2024-06-28"}), 0) << err_;
  const std::string path = market + "/SYN0001.DAT";
  const std::string old_bytes = bytes_of(path);
  int reader = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  struct stat opened {};
  ASSERT_EQ(::fstat(reader, &opened), 0);
  for (const char* mode : {"--replace", "--replace-all", ""}) {
    SCOPED_TRACE(mode);
    std::vector<std::string> words = {"import", market, write_csv("day.csv", day_row("2024-07-01", 1)),
                                      "--symbol", "SYN0001"};
    if (*mode) words.push_back(mode);
    ASSERT_EQ(run(words), 0) << err_;
  }
  std::string read_back(old_bytes.size() + 512, '\0');
  const ssize_t got = ::pread(reader, read_back.data(), read_back.size(), 0);
  ::close(reader);
  ASSERT_GE(got, 0);
  read_back.resize(static_cast<size_t>(got));
  EXPECT_EQ(read_back, old_bytes);
  struct stat named {};
  ASSERT_EQ(::stat(path.c_str(), &named), 0);
  EXPECT_NE(named.st_ino, opened.st_ino);
  EXPECT_NE(bytes_of(path), old_bytes);
}

// The report pass's loads beside imports of prices (without --add) into the
// same files: every import goes through at once, and every load reads a
// whole file, the old one or a new one.
TEST_F(Racing, TheReportPassBesideImportsOfPricesSeesEveryFileWhole) {
  const std::string market = folder_ + "/market";
  constexpr int securities = 8;
  ASSERT_EQ(run({"demo", market, "--securities", std::to_string(securities), "--end", "2024-06-28"}), 0)
      << err_;
  std::string error;
  ASSERT_TRUE(use_data_folder(market, error)) << error;
  int16_t old_last = 0, new_last = 0;
  ASSERT_TRUE(iso_to_day("2024-06-28", old_last));
  ASSERT_TRUE(iso_to_day("2024-07-03", new_last));
  analysis_date = new_last;
  std::vector<std::string> tickers;
  EXPECT_GT(open_security_list_for_reading(), 0);
  char key[security_key_size] = "";
  SecurityRecord record{};
  for (int16_t found = security_op("F", key, record); found > 0; found = security_op("N", key, record))
    if (is_rated(record)) tickers.push_back(key);
  close_security_list();
  ASSERT_FALSE(tickers.empty());

  std::atomic<bool> writing = true;
  std::vector<Ran> imports;
  std::thread writer([&] {
    for (const char* date : {"2024-07-01", "2024-07-02", "2024-07-03"}) {
      for (size_t i = 0; i < tickers.size(); ++i)
        imports.push_back(zeldata({"import", market,
                                   write_csv("day-" + tickers[i] + ".csv", day_row(date, static_cast<int>(i))),
                                   "--symbol", tickers[i]}));
    }
    writing = false;
  });
  int passes = 0;
  std::vector<std::string> troubles;
  while (writing || passes < 2) {
    for (const std::string& ticker : tickers) {
      int16_t first_day = 0, last_used = 0;
      char name[price_name_size] = "";
      const int16_t loaded = load_price_history(ticker.c_str(), first_day, last_used, name);
      if (loaded != 0 || last_used < old_last || last_used > new_last ||
          price_window.close[PriceWindow::slots - 1] <= 0)
        troubles.push_back(ticker + ": load " + std::to_string(loaded) + ", last day " +
                           std::to_string(last_used));
    }
    ++passes;
  }
  writer.join();
  EXPECT_TRUE(troubles.empty()) << troubles.front();
  ASSERT_EQ(imports.size(), 3 * tickers.size());
  for (const Ran& ran : imports) EXPECT_EQ(ran.status, 0) << ran.output;
  int16_t first_day = 0, last_used = 0;
  char name[price_name_size] = "";
  for (const std::string& ticker : tickers) {
    ASSERT_EQ(load_price_history(ticker.c_str(), first_day, last_used, name), 0) << ticker;
    EXPECT_EQ(last_used, new_last) << ticker;
  }
}

}  // namespace
