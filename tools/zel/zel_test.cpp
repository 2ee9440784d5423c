// The launcher as a whole: zel init, then its commands and its main menu
// headless on a demo market, starting the real programs of the build.
#include "tools/zel/zel.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

#include "files/blocks.h"
#include "lib/sysparms.h"
#include "lib/video.h"
#include "platform/clock.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"
#include "platform/screen_snapshot.h"
#include "tools/zeldata/exchange_holidays.h"
#include "tools/zeldata/zeldata.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char clock_setting[] = "2024-07-01T10:00:00";

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every ZEL_ setting of the environment, so that none reaches the programs.
void clear_zel_settings() {
  std::vector<std::string> names;
  for (char** v = environ; *v != nullptr; ++v) {
    std::string variable = *v;
    if (variable.rfind("ZEL_", 0) == 0) names.push_back(variable.substr(0, variable.find('=')));
  }
  for (const std::string& name : names) unsetenv(name.c_str());
}

// The texts of the screens of a screen log, each its 25 rows.
std::vector<std::string> screen_texts(const std::string& log) {
  std::vector<std::string> screens;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line)) {
    if (line == "--") {
      screens.emplace_back();
    } else if (!screens.empty() &&
               std::count(screens.back().begin(), screens.back().end(), '\n') < 25) {
      screens.back() += line + "\n";
    }
  }
  return screens;
}

struct ZelRun {
  int status = 0;
  std::string out, err;
  std::string keys_ran_out;
};

class Zel : public ::testing::Test {
 protected:
  void SetUp() override {
    clear_zel_settings();
    setenv("ZEL_CLOCK", clock_setting, 1);
    test_pc_reset();
    test_pc_set_clock(2024, 7, 1, 10, 0, 0);
    fs::current_path(folder_.path());
  }
  void TearDown() override {
    fs::current_path(start_);
    clear_zel_settings();
    test_pc_reset();
  }

  // zel with `words` and the key script, from the test's folder.
  ZelRun zel(const std::vector<std::string>& words, const std::string& keys = "") {
    ZelRun run;
    std::ostringstream out, err;
    ProgramRun ended = test_pc_run(keys, [&] { return run_zel(words, launcher_, out, err); });
    fs::current_path(folder_.path());
    return {ended.status, out.str(), err.str(), ended.keys_ran_out};
  }

  // An installation "inst" with a demo market of 40 securities up to
  // 28 June 2024, the installation of every later command.
  void make_demo_installation() {
    ZelRun init = zel({"init", "inst"});
    ASSERT_EQ(init.status, 0) << init.err;
    std::ostringstream out, err;
    ASSERT_EQ(run_zeldata({"demo", "inst/ZEL/DATA", "--securities", "40", "--end", "2024-06-28"},
                          out, err),
              0)
        << err.str();
    setenv("ZEL_HOME", (folder_ / "inst").c_str(), 1);
  }

  std::string printed() const { return file_text(folder_ / "inst" / "LPT1.PRN"); }

  TestFolder folder_{"zel"};
  fs::path start_ = fs::current_path();
  Launcher launcher_{ZEL_BUILD_BIN "/exprpt", ZEL_BUILD_BIN "/sysutil", ZEL_BUILD_SHARE, false};
};

TEST_F(Zel, InitMakesAnInstallationWithTheSetUpsSettings) {
  ZelRun run = zel({"init", "inst"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("Made an installation in " + (folder_ / "inst").string()),
            std::string::npos);
  for (const char* name : {"ZELLIB.MSG", "KMR.MSG", "ZEL.MSG"}) {
    EXPECT_EQ(file_text(folder_ / "inst" / name), file_text(fs::path(ZEL_BUILD_SHARE) / name))
        << name;
  }
  EXPECT_TRUE(fs::is_directory(folder_ / "inst" / "ZEL" / "DATA"));
  std::string parameters = file_text(folder_ / "inst" / "SYSPARMS.IDX");
  ASSERT_EQ(parameters.size(), 512u);
  const uint8_t* block = reinterpret_cast<const uint8_t*>(parameters.data());
  char text[16];
  get_field_text(block, field_offset(1), field_width(1), text);
  EXPECT_STREQ(text, "C:\\ZEL\\DATA");
  get_field_text(block, field_offset(2), field_width(2), text);
  EXPECT_STREQ(text, "VGA");  // the colour display of a headless run
  EXPECT_EQ(get_u16(block, format_marker_offset), complete_format_marker);
  EXPECT_EQ(get_s16(block, setup_day_offset), 16254);  // 1 July 2024
  for (int i = 0; i < colour_count; ++i)
    EXPECT_EQ(get_s16(block, colours_offset + 2 * i), colour_defaults[i]) << i;
  std::array<int16_t, holiday_count> holidays = holiday_words(2024);
  for (int i = 0; i < holiday_count; ++i)
    EXPECT_EQ(get_s16(block, holidays_offset + 2 * i), holidays[i]) << i;
  EXPECT_EQ(fs::status(folder_ / "inst" / "SYSPARMS.IDX").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

// The holidays in force: next year's once this year's Christmas Day (as
// observed: 12/24 in 2027, 12/26 in 2022) is past, so that the first program
// started shows no reminder, which would take its first key.
TEST_F(Zel, InitWritesTheHolidaysInForceAtTheTurnOfTheYear) {
  struct Case {
    const char* clock;
    int year;
  };
  const Case cases[] = {
      {"2024-07-01T10:00:00", 2024}, {"2024-12-25T10:00:00", 2024}, {"2024-12-26T10:00:00", 2025},
      {"2024-12-31T23:59:00", 2025}, {"2025-01-01T00:01:00", 2025}, {"2027-12-24T10:00:00", 2027},
      {"2027-12-25T10:00:00", 2028}, {"2022-12-26T10:00:00", 2022}, {"2022-12-27T10:00:00", 2023},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clock);
    DateTime t;
    std::sscanf(c.clock, "%d-%d-%dT%d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute,
                &t.second);
    setenv("ZEL_CLOCK", c.clock, 1);
    test_pc_set_clock(t.year, t.month, t.day, t.hour, t.minute, t.second);
    std::string folder = "inst" + std::to_string(n++);
    ZelRun init = zel({"init", folder});
    ASSERT_EQ(init.status, 0) << init.err;
    std::string parameters = file_text(folder_ / folder / "SYSPARMS.IDX");
    ASSERT_EQ(parameters.size(), 512u);
    const uint8_t* block = reinterpret_cast<const uint8_t*>(parameters.data());
    std::array<int16_t, holiday_count> holidays = holiday_words(c.year);
    for (int i = 0; i < holiday_count; ++i)
      EXPECT_EQ(get_s16(block, holidays_offset + 2 * i), holidays[i]) << i;
    // The Messages utility takes its key: no reminder came first.
    setenv("ZEL_HOME", (folder_ / folder).c_str(), 1);
    ZelRun messages = zel({"messages"}, "<Enter>");
    EXPECT_EQ(messages.status, 0) << messages.err << messages.keys_ran_out;
    unsetenv("ZEL_HOME");
  }
}

TEST_F(Zel, InitRefusesAnInstallationUnlessForcedAndKeepsTheData) {
  ASSERT_EQ(zel({"init", "inst"}).status, 0);
  std::ofstream(folder_ / "inst" / "ZEL" / "DATA" / "IBM.DAT") << "prices";
  std::ofstream(folder_ / "inst" / "SYSPARMS.IDX", std::ios::binary | std::ios::app) << "";
  fs::resize_file(folder_ / "inst" / "SYSPARMS.IDX", 100);  // a damaged file counts too
  ZelRun again = zel({"init", "inst"});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("is already an installation"), std::string::npos) << again.err;
  EXPECT_EQ(fs::file_size(folder_ / "inst" / "SYSPARMS.IDX"), 100u);
  // A set-up that fails puts the old settings back.
  std::string damaged = file_text(folder_ / "inst" / "SYSPARMS.IDX");
  launcher_.sysutil = "/bin/false";
  ZelRun failed = zel({"init", "--force", "inst"});
  launcher_.sysutil = ZEL_BUILD_BIN "/sysutil";
  EXPECT_EQ(failed.status, 1);
  EXPECT_NE(failed.err.find("ended with status 1"), std::string::npos) << failed.err;
  EXPECT_EQ(file_text(folder_ / "inst" / "SYSPARMS.IDX"), damaged);
  ZelRun forced = zel({"init", "--force", "inst"});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(fs::file_size(folder_ / "inst" / "SYSPARMS.IDX"), 512u);
  EXPECT_EQ(file_text(folder_ / "inst" / "ZEL" / "DATA" / "IBM.DAT"), "prices");
}

TEST_F(Zel, EveryReportRunsOnTheDemoMarket) {
  make_demo_installation();
  struct Case {
    std::vector<std::string> words;
    const char* keys;
    const char* heading;
  };
  const Case cases[] = {
      {{"expert"}, "P", "Expert Analysis Report"},
      {{"long"}, "P", "Long Expert List"},
      {{"actions"}, "P", "Action List"},
      {{"weighted"}, "P", "Weighted Action List for 06/28/24"},
      {{"review"}, "P", "Signal Review"},
      {{"master"}, "", "Master Security List"},
      {{"expert", "--print"}, "", "Expert Analysis Report"},
      {{"review", "--print", "--date", "2024-05-01"}, "", "Signal Review"},
      {{"expert"}, "S <Esc>", nullptr},  // on the screen, left with ESC: nothing printed
  };
  for (const Case& c : cases) {
    fs::remove(folder_ / "inst" / "LPT1.PRN");
    ZelRun run = zel(c.words, c.keys);
    EXPECT_EQ(run.status, 0) << c.words[0] << ": " << run.err << run.keys_ran_out;
    if (c.heading)
      EXPECT_NE(printed().find(c.heading), std::string::npos) << c.words[0];
    else
      EXPECT_EQ(printed(), "") << c.words[0];
  }
}

TEST_F(Zel, TheDateOfTheCommandLineIsTheDayTheReportsShow) {
  make_demo_installation();
  ASSERT_EQ(zel({"expert", "--print"}).status, 0);
  EXPECT_NE(printed().find("06/28/24"), std::string::npos);  // the last day of the data
  fs::remove(folder_ / "inst" / "LPT1.PRN");
  ASSERT_EQ(zel({"weighted", "--print", "--date", "2024-05-01"}).status, 0);
  EXPECT_NE(printed().find("Weighted Action List for 05/01/24"), std::string::npos) << printed();
}

// The printed reports rate a short or stale history as any other; zel says so
// after a rating report.
TEST_F(Zel, AfterAReportALineNamesShortAndStaleHistories) {
  make_demo_installation();
  ZelRun run = zel({"expert", "--print"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The demo market lists three securities late.
  EXPECT_NE(run.err.find("3 rated securities have short histories; `zeldata check` names them\n"),
            std::string::npos)
      << run.err;
  // SYN0002 keeps its last 60 days, SYN0003 loses its last five.
  for (auto [ticker, keep, cut] : {std::tuple{"SYN0002", 60, 0}, std::tuple{"SYN0003", 100000, 5}}) {
    std::ostringstream out, err;
    ASSERT_EQ(run_zeldata({"show", "inst/ZEL/DATA", ticker}, out, err), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    size_t end = lines.size() - static_cast<size_t>(cut);
    size_t begin = std::max<size_t>(1, end - std::min<size_t>(static_cast<size_t>(keep), end));
    std::ofstream csv(folder_ / "cut.csv");
    csv << lines[0] << "\n";
    for (size_t i = begin; i < end; ++i) csv << lines[i] << "\n";
    csv.close();
    ASSERT_EQ(run_zeldata({"import", "inst/ZEL/DATA", (folder_ / "cut.csv").string(), "--symbol",
                           ticker, "--replace-all"},
                          out, err),
              0)
        << err.str();
  }
  const std::string line =
      "4 rated securities have short histories and 1 is 5 trading days out of date; `zeldata check` "
      "names them\n";
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"expert", "--print"}, {"series", "actions,review"}}) {
    run = zel(words);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(line), std::string::npos) << words[0] << ": " << run.err;
  }
  run = zel({"master"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err.find("short histories"), std::string::npos) << run.err;
}

// A price file dated decades ahead (a wrong date imported on purpose) does
// not move the reports' default date past today.
TEST_F(Zel, TheDefaultDateIsNeverAfterToday) {
  make_demo_installation();
  std::ofstream("future.csv") << "Date,High,Low,Close,Volume\n2064-06-27,12.5,11.5,12,1000\n";
  std::ostringstream out, err;
  ASSERT_EQ(run_zeldata({"import", "inst/ZEL/DATA", "future.csv", "--symbol", "SYN0001",
                         "--allow-future", "--allow-gap"},
                        out, err),
            0)
      << err.str();
  ASSERT_EQ(zel({"weighted", "--print"}).status, 0);
  EXPECT_NE(printed().find("Weighted Action List for 07/01/24"), std::string::npos) << printed();
  ZelRun run = zel({}, "E");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out;
  EXPECT_EQ(test_pc_row_text(18).substr(28, 8), "07/01/24");
  EXPECT_EQ(test_pc_row_text(19).substr(28, 31), "today: the data goes on past it");
}

TEST_F(Zel, ASeriesPrintsItsReportsInOrder) {
  make_demo_installation();
  ASSERT_EQ(zel({"series", "review,expert"}).status, 0);
  std::string text = printed();
  size_t expert = text.find("Expert Analysis Report"), review = text.find("Signal Review");
  ASSERT_NE(expert, std::string::npos);
  EXPECT_GT(review, expert);
  EXPECT_EQ(text.find("Action List"), std::string::npos);
  fs::remove(folder_ / "inst" / "LPT1.PRN");
  ASSERT_EQ(zel({"series", "NYYNN", "--print"}).status, 0);  // a series always prints
  EXPECT_NE(printed().find("Weighted Action List"), std::string::npos);
  EXPECT_EQ(printed().find("Expert Analysis Report"), std::string::npos);
}

TEST_F(Zel, EveryUtilityRunsAndTheSetUpKeepsACompleteFile) {
  make_demo_installation();
  std::string before = file_text(folder_ / "inst" / "SYSPARMS.IDX");
  struct Case {
    const char* command;
    const char* keys;
  };
  for (const Case& c : {Case{"params", "<Esc>"}, Case{"messages", "<Enter>"}, Case{"holidays", "<Esc>"},
                        Case{"colours", "<Esc>"}, Case{"setup", ""}}) {
    ZelRun run = zel({c.command}, c.keys);
    EXPECT_EQ(run.status, 0) << c.command << ": " << run.err << run.keys_ran_out;
  }
  // Every form left as it was rewrites the same settings.
  EXPECT_EQ(file_text(folder_ / "inst" / "SYSPARMS.IDX"), before);
}

TEST_F(Zel, ClearErrors) {
  ZelRun run = zel({"expert"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("is not an installation: it has no SYSPARMS.IDX"), std::string::npos)
      << run.err;
  ASSERT_EQ(zel({"init", "inst"}).status, 0);
  setenv("ZEL_HOME", (folder_ / "inst").c_str(), 1);
  run = zel({"expert"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(
      run.err.find("no data: the data folder " + (folder_ / "inst" / "ZEL" / "DATA").string() +
                   " (data path C:\\ZEL\\DATA\\ of SYSPARMS.IDX) holds no security list"),
      std::string::npos)
      << run.err;
  // A damaged parameters file's data path is shown with its control
  // characters in hex.
  std::string parameters = file_text(folder_ / "inst" / "SYSPARMS.IDX");
  size_t path_at = parameters.find("ZEL\\DATA");
  ASSERT_NE(path_at, std::string::npos);
  std::string damaged = parameters;
  damaged.replace(path_at, 8, "\x1B[2JDATA");
  std::ofstream(folder_ / "inst" / "SYSPARMS.IDX", std::ios::binary) << damaged;
  run = zel({"expert"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("(data path C:\\\\x1B[2JDATA\\ of SYSPARMS.IDX) does not exist"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find('\x1B'), std::string::npos) << run.err;
  std::ofstream(folder_ / "inst" / "SYSPARMS.IDX", std::ios::binary) << parameters;
  // The utilities need no data.
  EXPECT_EQ(zel({"holidays"}, "<Esc>").status, 0);
  std::ostringstream out, err;
  ASSERT_EQ(
      run_zeldata({"demo", "inst/ZEL/DATA", "--securities", "10", "--end", "2024-06-28"}, out, err),
      0);
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {{"expert", "--date", "1979-12-31"},
       2,
       "is not a date YYYY-MM-DD from 1980-01-01 to 2069-09-16"},
      {{"expert", "--date", "2069-09-17"},
       2,
       "is not a date YYYY-MM-DD from 1980-01-01 to 2069-09-16"},
      {{"long", "--date", "28.06.2024"}, 2, "is not a date YYYY-MM-DD"},
      {{"expert", "--date", "2026-13-01"}, 2, "is not a date YYYY-MM-DD"},
      {{"series", "expert", "--date", "2024-02-30"}, 2, "is not a date YYYY-MM-DD"},
      {{"expert"}, 2, "no terminal to show the Expert Analysis on: zel expert --print prints it"},
      {{"actions", "--date", "1995-01-02"},
       1,
       "the date 1995-01-02 lies before the data, which starts on 2021-"},
      {{"review", "--date"}, 2, "option --date needs a value"},
      {{"master", "--print"}, 2, "unknown option --print"},
      {{"series"}, 2, "expected the reports of the series"},
      {{"series", "expert,master"}, 2, "the Master Security List is never part of one"},
      {{"series", "YNY"}, 2, "\"YNY\" is no report of a series"},
      {{"expert", "now"}, 2, "unexpected \"now\""},
      {{"report"}, 2, "unknown command \"report\""},
      {{"init"}, 2, "expected DIR"},
  };
  for (const Case& c : cases) {
    run = zel(c.words);
    EXPECT_EQ(run.status, c.status) << c.words[0];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_EQ(printed(), "");
}

TEST_F(Zel, VersionAndHelp) {
  ZelRun run = zel({"--version"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("zel ", 0), 0u);
  run = zel({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("zel init DIR [--force]"), std::string::npos);
  for (const char* command :
       {"expert", "long", "actions", "weighted", "review", "master", "series REPORTS", "params",
        "messages", "holidays", "colours", "setup"}) {
    EXPECT_NE(run.out.find("\n  " + std::string(command) + " "), std::string::npos) << command;
  }
  run = zel({"series", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out.rfind("usage: zel series REPORTS [--date YYYY-MM-DD] [--print]\n", 0), 0u) << run.out;
  EXPECT_EQ(
      zel({"expert", "--help"}).out.rfind("usage: zel expert [--date YYYY-MM-DD] [--print]\n", 0),
      0u);
}

// The menu colours of the settings: the colour set of zel init.
uint8_t menu_attribute(int16_t foreground, int16_t background) {
  return make_attribute(foreground, background);
}

TEST_F(Zel, MainMenuToAReportAndBack) {
  make_demo_installation();
  // Enter opens Reports, Enter chooses the Expert Analysis, P prints it;
  // then ESC closes the pull-down and ESC leaves.
  ZelRun run = zel({}, "<Enter> <Enter> P <Esc> <Esc>");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out << run.err;
  EXPECT_NE(printed().find("Expert Analysis Report"), std::string::npos);
  // The menu's screen as it was left: the bar framed in the menu border
  // colours, "Reports" highlighted in the bold menu colours, the others in
  // the menu text colours, the analysis window below.
  const SystemParameters& p = system_parameters;
  EXPECT_EQ(test_pc_row_text(0).substr(31, 17), " ZEL Tradevisory ");
  EXPECT_EQ(test_pc_attribute(0, 0), menu_attribute(p.menu_border_fg, p.menu_border_bg));
  EXPECT_EQ(test_pc_attribute(0, 33), menu_attribute(p.menu_title_fg, p.menu_border_bg));
  EXPECT_EQ(test_pc_row_text(1).substr(1, 9), " Reports ");
  EXPECT_EQ(test_pc_attribute(1, 2), menu_attribute(p.menu_bold_fg, p.menu_bold_bg));
  EXPECT_EQ(test_pc_row_text(1).substr(26, 11), " Utilities ");
  EXPECT_EQ(test_pc_attribute(1, 27), menu_attribute(p.menu_text_fg, p.menu_text_bg));
  EXPECT_EQ(test_pc_row_text(18).substr(12, 24), "Analysis date   06/28/24");
  EXPECT_EQ(test_pc_row_text(19).substr(28, 24), "the last day of the data");
  EXPECT_EQ(test_pc_row_text(21).substr(28, 12), "C:\\ZEL\\DATA\\");
  EXPECT_EQ(test_pc_attribute(1, 2), 0x4F);  // white on red in the colour set
}

TEST_F(Zel, MainMenuPullDownsWalkAlongTheBar) {
  make_demo_installation();
  // Right from the Reports pull-down opens the Utilities one; H chooses
  // Holiday Designation, which ESC leaves; back in the Utilities pull-down,
  // Left opens the Reports one again. The screens of zel and of the program
  // go to one log.
  const std::string log = (folder_ / "screens.txt").string();
  setenv("ZEL_SCREEN_LOG", log.c_str(), 1);
  set_screen_log(log);
  ZelRun run = zel({}, "<Down> <Right> H <Esc> <Left> <Esc> <Esc>");
  set_screen_log("");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out << run.err;
  std::vector<std::string> screens = screen_texts(file_text(log));
  auto shown = [&](size_t from, const std::string& text) {
    for (size_t i = from; i < screens.size(); ++i) {
      if (screens[i].find(text) != std::string::npos) return i;
    }
    return screens.size();
  };
  size_t reports = shown(0, "\u2552\u2550\u2550\u2550\u2550\u2550\u2550 Reports \u2550");
  size_t utilities = shown(reports, "\u2550\u2550\u2550\u2550 Utilities \u2550");
  size_t holidays = shown(utilities, " Holiday Designation ");
  size_t back = shown(holidays, "\u2502 System Parameters");
  size_t reports_again = shown(back, "\u2502 Expert Analysis");
  EXPECT_LT(reports_again, screens.size())
      << reports << " " << utilities << " " << holidays << " " << back;
  // Left from Reports wraps to Exit, which the bar highlights; Enter leaves.
  run = zel({}, "<Enter> <Left> <Enter>");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out;
}

TEST_F(Zel, MainMenuChangesTheAnalysisDate) {
  make_demo_installation();
  // D opens the date; 050124 fills it and Enter takes it; then the
  // Weighted Action List (W) prints for 05/01/24.
  ZelRun run = zel({}, "D 0 5 0 1 2 4 <Enter> R W P <Esc> <Esc>");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out << run.err;
  EXPECT_NE(printed().find("Weighted Action List for 05/01/24"), std::string::npos);
  EXPECT_EQ(test_pc_row_text(18).substr(28, 8), "05/01/24");
  EXPECT_EQ(test_pc_row_text(19).substr(28, 16), "the date you set");
  // The Enter after a date that filled the field closes the box: the menu
  // bar waits for its next key, the date box is not opened again.
  run = zel({}, "D 0 5 0 1 2 4 <Enter>");
  EXPECT_NE(run.keys_ran_out.find("Choose with the arrow keys"), std::string::npos)
      << run.keys_ran_out;
  EXPECT_EQ(test_pc_row_text(5).find("Date"), std::string::npos) << test_pc_row_text(5);
  EXPECT_EQ(test_pc_row_text(18).substr(28, 8), "05/01/24");
  // Until that Enter the box keeps the date in its field, and ESC keeps the
  // analysis date as it was.
  run = zel({}, "D 0 5 0 1 2 4");
  EXPECT_NE(run.keys_ran_out.find("Enter the analysis date"), std::string::npos)
      << run.keys_ran_out;
  EXPECT_NE(test_pc_row_text(5).find("Date     05/01/24"), std::string::npos)
      << test_pc_row_text(5);
  run = zel({}, "D 0 5 0 1 2 4 <Esc> E");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out;
  EXPECT_EQ(test_pc_row_text(18).substr(28, 8), "06/28/24");
  // A date before the data is refused with the reason, and ESC keeps the
  // date as it was.
  run = zel({}, "D 0 1 0 1 9 5");
  EXPECT_NE(run.keys_ran_out.find("The date 1995-01-01 lies before the data"), std::string::npos)
      << run.keys_ran_out;
  run = zel({}, "D 0 1 0 1 9 5 <Space> <Esc> E");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out;
  EXPECT_EQ(test_pc_row_text(18).substr(28, 8), "06/28/24");
}

TEST_F(Zel, MainMenuPrintsASeriesOfTheReportsMarked) {
  make_demo_installation();
  // P opens the Printed Series; Space marks the Expert Analysis, S the
  // Signal Review; Enter prints both.
  ZelRun run = zel({}, "R P <Space> S <Enter> <Esc> <Esc>");
  EXPECT_EQ(run.status, 0) << run.keys_ran_out << run.err;
  EXPECT_NE(printed().find("Expert Analysis Report"), std::string::npos);
  EXPECT_NE(printed().find("Signal Review"), std::string::npos);
  EXPECT_EQ(printed().find("Long Expert List"), std::string::npos);
  // Enter with nothing marked says how to mark.
  run = zel({}, "R P <Enter>");
  EXPECT_NE(run.keys_ran_out.find("Mark the reports to print with the space bar"),
            std::string::npos)
      << run.keys_ran_out;
}

TEST_F(Zel, MainMenuWithoutDataSaysSo) {
  ASSERT_EQ(zel({"init", "inst"}).status, 0);
  setenv("ZEL_HOME", (folder_ / "inst").c_str(), 1);
  ZelRun run = zel({}, "<Enter> <Enter>");
  EXPECT_NE(run.keys_ran_out.find("No prices in the data folder C:\\ZEL\\DATA\\"),
            std::string::npos)
      << run.keys_ran_out;
  EXPECT_EQ(test_pc_row_text(19).substr(28, 27), "today: there is no data yet");
  // F1 shows the help of the item highlighted, from ZEL.MSG.
  run = zel({}, "<F1>");
  EXPECT_NE(run.keys_ran_out.find("Press any key to exit help message."), std::string::npos)
      << run.keys_ran_out;
  EXPECT_NE(test_pc_row_text(5).find(" Reports "), std::string::npos);
}

}  // namespace
