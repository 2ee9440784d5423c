// The report program's start-up, dispatch and series, run whole in process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "exprpt_test_support.h"

namespace {

using namespace exprpt_support;

const char start_message[] = "Please type DIVE <CR> to Start ZEL Tradevisory\n";

class ExprptStartup : public ExprptTest {
 protected:
  // Whether the screen is still as the machine powered on: blanks in 07h.
  static bool screen_untouched() {
    for (int row = 0; row < 25; ++row)
      if (test_pc_row_text(row) != std::string(80, ' ') || !attributes_are(row, 0, 80, 0x07))
        return false;
    return true;
  }

  // Where each printed report begins, by the title line under its first
  // page's "ZEL Tradevisory".
  std::vector<std::string> printed_titles() const {
    std::vector<std::string> titles;
    const std::vector<std::string> all = lines();
    for (size_t i = 0; i + 1 < all.size(); ++i) {
      if (all[i].find("ZEL Tradevisory") == std::string::npos) continue;
      const std::string& next = all[i + 1];
      if (all[i].find("Page 1") == std::string::npos && next.find("Page 1") == std::string::npos)
        continue;
      std::string title = next.substr(0, 60);
      title.erase(0, title.find_first_not_of(' '));
      title.erase(title.find_last_not_of(' ') + 1);
      titles.push_back(title);
    }
    return titles;
  }
};

TEST_F(ExprptStartup, StartTokenOtherThanSWritesOneLineAndTouchesNothing) {
  for (const std::vector<std::string>& words : {std::vector<std::string>{"s", "16251", "30", "0"},
                                                {"start", "16251", "30", "0"},
                                                {},
                                                {""}}) {
    std::snprintf(system_parameters.data_path, sizeof system_parameters.data_path, "UNTOUCHED");
    testing::internal::CaptureStdout();
    const ProgramRun result = run(words);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), start_message);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(result.keys_ran_out.empty());
    EXPECT_STREQ(system_parameters.data_path, "UNTOUCHED");  // the parameters were not read
    EXPECT_TRUE(screen_untouched());
    EXPECT_EQ(printed(), "");
  }
}

TEST_F(ExprptStartup, StartTokensBeginningWithSLoadTheParameters) {
  for (const char* token : {"S", "Start", "Sx"}) {
    system_parameters = SystemParameters{};
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({token, analysis_day_text}).status, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_STREQ(system_parameters.data_path, "D:\\") << token;
    EXPECT_EQ(analysis_date, analysis_day);
    EXPECT_STREQ(date_order, "MDY/");
    EXPECT_TRUE(screen_untouched());
  }
}

TEST_F(ExprptStartup, ItemsAndGroupsThatRunNothing) {
  add_flat_security("AAA", 20);
  const std::vector<std::vector<std::string>> cases = {
      {"S", analysis_day_text, "3", "4"},
      {"S", analysis_day_text, "3", "5"},
      {"S", analysis_day_text, "3", "8"},
      {"S", analysis_day_text, "3", "9"},
      {"S", analysis_day_text, "3", "11"},
      {"S", analysis_day_text, "3", "-1"},
      {"S", analysis_day_text, "3NNNNN", "10"},
      {"S", analysis_day_text, "3yyyyy", "10"},
      {"S", analysis_day_text, "3", "10"},
      {"S", analysis_day_text, "5YYYYY", "1"},
      {"S", analysis_day_text, "5YYYYY", "4"},
      {"S", analysis_day_text, "4YYYYY", "2"},
      {"S", analysis_day_text, "3"},
      {"S", analysis_day_text},
  };
  for (const std::vector<std::string>& words : cases) {
    const ProgramRun result = run(words);
    std::string shown;
    for (const std::string& w : words) shown += w + " ";
    EXPECT_EQ(result.status, 0) << shown;
    EXPECT_TRUE(result.keys_ran_out.empty()) << shown;
    EXPECT_TRUE(screen_untouched()) << shown;
    EXPECT_EQ(printed(), "") << shown;
  }
}

// Item numbers convert as text-to-integer does: leading blanks, a sign, up
// to the first other character.
TEST_F(ExprptStartup, ItemNumbersReadAsDecimalText) {
  for (const char* item : {" 3", "+3", "3x", "03"}) {
    clear_printer();
    EXPECT_EQ(run({"S", analysis_day_text, "3", item}).status, 0);
    EXPECT_NE(printed().find("Master Security List"), std::string::npos) << item;
  }
}

TEST_F(ExprptStartup, SeriesPrintsTheFlaggedReportsInOrder) {
  write_demo(24);
  for (const char* item : {"2", "3"}) {
    clear_printer();
    const ProgramRun result = run({"S", analysis_day_text, "5YNYNY", item});
    EXPECT_EQ(result.status, 0) << result.keys_ran_out;
    EXPECT_EQ(printed_titles(),
              (std::vector<std::string>{"Expert Analysis Report",
                                        "Weighted Action List for 06/28/24", "Signal Review"}));
  }
  // Group 3 item 10 runs the same series from its flag text.
  clear_printer();
  EXPECT_EQ(run({"S", analysis_day_text, "3NYNYN", "10"}).status, 0);
  EXPECT_EQ(printed_titles(), (std::vector<std::string>{"Action List", "Long Expert List"}));
}

TEST_F(ExprptStartup, EscDuringTheFirstReportEndsTheSeries) {
  write_demo(24);
  const ProgramRun result = run({"S", analysis_day_text, "5YYYYY", "2"}, "~<Esc>");
  EXPECT_EQ(result.status, 0) << result.keys_ran_out;
  EXPECT_EQ(printed(), "");
  // The Expert Analysis stopped after the first security it computed.
  EXPECT_EQ(screen_text(0, 31, 17), " Expert Analysis ");
  EXPECT_NE(screen_text(3, 2, 8), std::string(8, ' '));
  EXPECT_EQ(screen_text(4, 2, 8), std::string(8, ' '));
}

// Unattended: no key can come, the holidays are out of date. The reminder
// informs on standard error and every report prints.
TEST_F(ExprptStartup, UnattendedSeriesPrintsEverythingAndTheReminderGoesToStandardError) {
  write_demo(24);
  write_parameters(christmas_2023);
  std::filesystem::copy_file(std::filesystem::path(ZEL_MESSAGE_FOLDER) / "ZELLIB.MSG",
                             std::filesystem::path(folder()) / "ZELLIB.MSG");
  testing::internal::CaptureStderr();
  const ProgramRun result = run({"S", analysis_day_text, "5YYYYY", "2"});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.status, 0) << result.keys_ran_out;
  EXPECT_NE(errors.find("Exchange Holidays Out Of Date"), std::string::npos) << errors;
  EXPECT_NE(errors.find("Holiday Designation"), std::string::npos) << errors;
  EXPECT_EQ(printed_titles(), (std::vector<std::string>{"Expert Analysis Report", "Action List",
                                                        "Weighted Action List for 06/28/24",
                                                        "Long Expert List", "Signal Review"}));
  // Every report ejected its last page: the stream ends with a form feed.
  ASSERT_FALSE(printed().empty());
  EXPECT_EQ(printed().back(), '\f');
}

// A printer that is not ready stops an unattended series at its question,
// which goes to standard error, with the run's end for want of keys.
TEST_F(ExprptStartup, UnattendedSeriesWithThePrinterOffEndsAtTheQuestion) {
  write_demo(8);
  test_pc_set_printer_status(0, 0x08);
  testing::internal::CaptureStderr();
  const ProgramRun result = run({"S", analysis_day_text, "5YYYYY", "2"});
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result.status, 3);
  EXPECT_NE(
      errors.find("Printer error. Check to see if your printer is turned off or out of paper?"),
      std::string::npos)
      << errors;
  EXPECT_EQ(printed(), "");
}

}  // namespace
