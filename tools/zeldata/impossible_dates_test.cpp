// Dates that cannot be right: rows after today, rows that would leave a year
// and more of empty weekdays, days before 1980, prices that round to 0.
// Today is the platform's clock, set here through ZEL_CLOCK as a user sets
// it, December 31 and January 1 included.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/platform_start.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

namespace fs = std::filesystem;

const std::string header = "Date,High,Low,Close,Volume\n";

// Rows of the same prices on the dates given.
std::string rows(const std::vector<std::string>& dates) {
  std::string text = header;
  for (const std::string& date : dates) text += date + ",12.5,11.5,12,1000\n";
  return text;
}

class ImpossibleDates : public ZeldataTest {
 protected:
  void TearDown() override {
    // The environment and the platform's clock belong to the whole process: unless both are put
    // back, a later test would run on this test's date.
    unsetenv("ZEL_CLOCK");
    use_system_clock();
    ZeldataTest::TearDown();
  }

  // Today, as ZEL_CLOCK gives it to the zeldata program.
  void set_clock(const char* setting) {
    setenv("ZEL_CLOCK", setting, 1);
    std::string error;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(platform_start_clock(error)) << error;
  }

  std::string price_file() const { return data() + "/IBM.DAT"; }
};

// Each case starts from a fresh data folder. A refused import must leave the price file as it was;
// the same command with only the allowing option added must then pass, which shows that this
// option is what lifts the refusal.
TEST_F(ImpossibleDates, ImportRefusesRowsThatCannotBeRightUnlessAllowed) {
  struct Case {
    const char* name;
    const char* clock;
    std::vector<std::string> held;  // the days the price file holds first; none: no file
    std::vector<std::string> dates;
    std::vector<std::string> given;  // options of both runs
    const char* allow;               // the option that lets the rows in; nullptr: none does
    const char* refusal;             // nullptr: accepted as it is
  };
  const std::vector<std::string> june = {"2024-06-27", "2024-06-28"};
  // The gap counts the weekdays strictly between two dates, those that would be stored empty. From
  // Friday 2024-06-28 to Monday 2025-06-30 there are 260, the most that is accepted; 2025-07-01
  // leaves 261 and is refused. The 2064 case gives --allow-future from the start, so that the gap
  // is what stops it.
  const Case cases[] = {
      {"a row after today", "2024-07-01T10:00:00", june, {"2024-07-02"}, {}, "--allow-future",
       "line 2, column Date: 2024-07-02 lies after today (2024-07-01): correct the date, or give "
       "--allow-future to import days to come"},
      {"January 1 on the last second of December 31", "2024-12-31T23:59:59",
       {"2024-12-30", "2024-12-31"}, {"2025-01-01"}, {}, "--allow-future",
       "line 2, column Date: 2025-01-01 lies after today (2024-12-31)"},
      {"January 1 on January 1", "2025-01-01T00:00:00", {"2024-12-30", "2024-12-31"},
       {"2025-01-01"}, {}, nullptr, nullptr},
      {"the year 2064 in an update of 2024", "2024-07-01T10:00:00", june, {"2064-06-27"},
       {"--allow-future"}, "--allow-gap",
       "line 2: 2064-06-27 lies 10434 weekdays after 2024-06-28, the last day of the price file: "
       "the weekdays between would be stored empty (more than 260, about a year); correct the "
       "date, or give --allow-gap to store them; nothing written\n"},
      {"years before the first day", "2024-07-01T10:00:00", june, {"2020-01-02"}, {}, "--allow-gap",
       "line 2: 2020-01-02 lies 1169 weekdays before 2024-06-27, the first day of the price file"},
      {"years apart within one CSV", "2024-07-01T10:00:00", {}, {"2010-01-04", "2024-06-28"}, {},
       "--allow-gap", "line 3: 2024-06-28 lies 3778 weekdays after 2010-01-04 (line 2)"},
      {"261 weekdays after the last day", "2025-07-02T10:00:00", june, {"2025-07-01"}, {},
       "--allow-gap", "line 2: 2025-07-01 lies 261 weekdays after 2024-06-28"},
      {"260 weekdays after the last day", "2025-07-02T10:00:00", june, {"2025-06-30"}, {}, nullptr,
       nullptr},
      {"the day before 1 January 1980", "2024-07-01T10:00:00", {}, {"1979-12-31", "1980-01-01"}, {},
       nullptr,
       "line 2, column Date: 1979-12-31 lies before 1980-01-01, the first day the price files hold; "
       "remove the row"},
      {"1 January 1980", "2024-07-01T10:00:00", {}, {"1980-01-01", "1980-01-02"}, {}, nullptr,
       nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Otherwise the price file of the case before would remain, and its days would decide this
    // case's gaps.
    fs::remove_all(data());
    make_list();
    set_clock(c.clock);
    if (!c.held.empty()) {
      // These rows go in under the case's own clock without an allowing option, so they must not
      // lie after its today.
      ASSERT_EQ(run({"import", data(), write_csv("held.csv", rows(c.held)), "--symbol", "IBM"}), 0)
          << err_;
    }
    bool had_file = fs::exists(price_file());
    std::string before = had_file ? bytes_of(price_file()) : "";
    std::string csv = write_csv("ibm" + std::to_string(++n) + ".csv", rows(c.dates));
    std::vector<std::string> words = {"import", data(), csv, "--symbol", "IBM"};
    words.insert(words.end(), c.given.begin(), c.given.end());
    if (c.refusal) {
      EXPECT_EQ(run(words), 1) << err_;
      // The CSV, then the ticker where the price file refuses the rows.
      EXPECT_EQ(err_.rfind("zeldata import: " + csv + ": ", 0), 0u) << err_;
      EXPECT_NE(err_.find(c.refusal), std::string::npos) << err_;
      EXPECT_EQ(fs::exists(price_file()), had_file);
      if (had_file) {
        EXPECT_EQ(bytes_of(price_file()), before) << "nothing is written";
      }
      // The day before 1980 has no option that admits it, so its case ends with the refusal.
      if (!c.allow) continue;
      words.push_back(c.allow);
    }
    EXPECT_EQ(run(words), 0) << err_;
    EXPECT_EQ(run({"show", data(), "IBM"}), 0) << err_;
    // The commas match the date as a whole field, and no case holds its last date beforehand, so
    // finding it shows that this import stored it.
    EXPECT_NE(out_.find("," + c.dates.back() + ","), std::string::npos) << out_;
  }
}

// The least price above 0 is 0.0001, so 0.00001 would be stored as 0. Low is read before Close, so
// the message names Low although both have the same text.
TEST_F(ImpossibleDates, APriceThatRoundsToZeroIsRefused) {
  make_list();
  std::string csv = write_csv("ibm.csv", header +
                                             "2024-06-27,12.5,11.5,12,1000\n"
                                             "2024-06-28,12.5,0.00001,0.00001,1000\n");
  EXPECT_EQ(run({"import", data(), csv}), 1);
  EXPECT_NE(err_.find(csv + ": line 3, column Low: \"0.00001\" rounds to 0 in the price file, which "
                            "holds ten-thousandths"),
            std::string::npos)
      << err_;
  EXPECT_FALSE(fs::exists(price_file()));
}

TEST_F(ImpossibleDates, DemoEndsNoLaterThanToday) {
  set_clock("2024-12-31T23:59:59");
  std::string folder = folder_ + "/demo";
  EXPECT_EQ(run({"demo", folder, "--securities", "2", "--years", "1", "--end", "2025-01-01"}), 2);
  EXPECT_EQ(err_,
            "zeldata demo: --end 2025-01-01 lies after today (2024-12-31); a market's history ends "
            "on a day that has been\n");
  EXPECT_FALSE(fs::exists(folder + "/SECLIST.DAT"));
  EXPECT_EQ(run({"demo", folder, "--securities", "2", "--years", "1", "--end", "2024-12-31"}), 0)
      << err_;
}

// The later date gets in through --allow-future; check then reads the same files under two clocks,
// giving 1 while the last day is still to come and 0 once it is today.
TEST_F(ImpossibleDates, CheckNamesAPriceFileWhoseLastDayIsAfterToday) {
  make_list();
  set_clock("2024-12-31T23:59:59");
  ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", rows({"2024-12-31", "2025-01-01"})), "--add",
                 "--allow-future"}),
            0)
      << err_;
  EXPECT_EQ(run({"check", data()}), 1);
  // The first line; a note on the two days' short history follows.
  EXPECT_EQ(out_.substr(0, out_.find('\n') + 1), "IBM: last day 2025-01-01 of " + price_file() +
                      " lies after today (2024-12-31): a wrong date was imported, and the reports "
                      "would analyse days to come; import the history again without it (zeldata "
                      "import --replace-all)\n");
  set_clock("2025-01-01T00:00:00");
  EXPECT_EQ(run({"check", data()}), 0) << out_;
}

// The program itself takes today from ZEL_CLOCK, and refuses a malformed one.
TEST_F(ImpossibleDates, TheProgramReadsTodayFromZelClock) {
  make_list();
  std::string csv = write_csv("ibm.csv", rows({"2024-12-31", "2025-01-01"}));
  // Runs the program in a shell with ZEL_CLOCK set for that one command, leaving this process's
  // clock alone. Error text is joined to the output by 2>&1. The paths are quoted and may hold
  // blanks; the clock text is not and must hold none.
  auto zeldata = [&](const std::string& clock) {
    std::string command = "ZEL_CLOCK=" + clock + " '" ZEL_ZELDATA "' import '" + data() + "' '" +
                          csv + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    // Reads until the program's output ends, so that the text is complete before pclose collects
    // the status.
    for (size_t got; pipe && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
      output.append(buffer, got);
    int status = pipe ? pclose(pipe) : -1;
    // A failed popen or a program ended by a signal gives -1, which matches no status expected
    // below.
    return std::make_pair(WIFEXITED(status) ? WEXITSTATUS(status) : -1, output);
  };
  auto [status, output] = zeldata("2024-12-31T23:59:59");
  EXPECT_EQ(status, 1) << output;
  EXPECT_NE(output.find("2025-01-01 lies after today (2024-12-31)"), std::string::npos) << output;
  // A date without a time stops main before any command runs, hence status 2 and a message that
  // names no command.
  std::tie(status, output) = zeldata("2024-12-31");
  EXPECT_EQ(status, 2) << output;
  EXPECT_EQ(output.rfind("zeldata: ZEL_CLOCK: \"2024-12-31\" is not a date and time", 0), 0u) << output;
  std::tie(status, output) = zeldata("2025-01-01T00:00:00");
  EXPECT_EQ(status, 0) << output;
}

}  // namespace
