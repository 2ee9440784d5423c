// zeldata processes racing on one data folder: two loops of adds, two
// imports into one price file, readers beside a writer. The lock makes each
// change whole; every exit status tells the truth.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/zeldata/zeldata_test_support.h"

namespace {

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

}  // namespace
