/*
 * Pins down how a date text, a data range and the clock lead to a day number, a source or a
 * refusal. The cases run from plain conversion through refused texts to the defaults and the extra
 * demands of the reports. The clock is set just where the default date depends on it.
 */
#include "tools/zel/analysis_date.h"

#include <gtest/gtest.h>

#include "platform/pc_test_support.h"

namespace {

// Day numbers count from 1 January 1980 (day 1).
TEST(AnalysisDate, GivenDatesBecomeDayNumbers) {
  // A range without securities is enough here, as for_reports is false.
  DataRange none;
  struct Case {
    const char* text;
    int16_t day;
  };
  // 1990-12-25 is 3653 days for 1980 to 1989 plus 359 in its own year, 4012. The last case is the
  // largest int16_t.
  for (const Case& c : {Case{"1980-01-01", 1}, Case{"1990-12-25", 4012}, Case{"2000-01-01", 7306},
                        Case{"2024-06-28", 16251}, Case{"2069-09-16", 32767}}) {
    std::string error;
    std::optional<AnalysisDate> date = choose_analysis_date(c.text, none, false, error);
    ASSERT_TRUE(date) << c.text << ": " << error;
    EXPECT_EQ(date->day, c.day) << c.text;
    EXPECT_EQ(date->source, DateSource::given);
  }
}

TEST(AnalysisDate, DatesTheFilesCannotHoldAreRefused) {
  DataRange none;
  // The first two texts miss the range by one day at either end; the others fail as calendar dates
  // or in their form.
  for (const char* text : {"1979-12-31", "2069-09-17", "2024-02-30", "24-06-28", "2024-6-28",
                           "06/28/24", "2024-06-28x", "tomorrow"}) {
    std::string error;
    EXPECT_FALSE(choose_analysis_date(text, none, false, error)) << text;
    EXPECT_NE(error.find("from 1980-01-01 to 2069-09-16"), std::string::npos) << error;
  }
}

TEST(AnalysisDate, WithoutADateTheNewestDataButNotAfterTodayElseToday) {
  test_pc_reset();
  // Today becomes day 16254, three days after the data ends on 16251.
  test_pc_set_clock(2024, 7, 1, 10, 0, 0);
  DataRange data{true, 3, 15000, 16251};
  std::string error;
  std::optional<AnalysisDate> date = choose_analysis_date("", data, true, error);
  ASSERT_TRUE(date) << error;
  EXPECT_EQ(date->day, 16251);
  EXPECT_EQ(date->source, DateSource::latest_data);
  date = choose_analysis_date("", DataRange{}, false, error);
  ASSERT_TRUE(date) << error;
  EXPECT_EQ(date->day, 16254);  // 1 July 2024
  EXPECT_EQ(date->source, DateSource::today);
  // Data that goes on past today is analysed up to today.
  date = choose_analysis_date("", DataRange{true, 3, 15000, 16255}, true, error);
  ASSERT_TRUE(date) << error;
  EXPECT_EQ(date->day, 16254);
  EXPECT_EQ(date->source, DateSource::today_before_data_end);
  test_pc_reset();
}

TEST(AnalysisDate, ReportsWantDataAndADateNotBeforeIt) {
  DataRange data{true, 3, 15000, 16251};
  std::string error;
  EXPECT_FALSE(choose_analysis_date("2020-01-01", data, true, error));
  EXPECT_EQ(error, "the date 2020-01-01 lies before the data, which starts on 2021-01-24");
  // After the data is fine: the reports use the last day they have.
  EXPECT_TRUE(choose_analysis_date("2030-01-01", data, true, error)) << error;
  // The utilities need no data.
  EXPECT_TRUE(choose_analysis_date("2020-01-01", data, false, error)) << error;
  EXPECT_TRUE(choose_analysis_date("2020-01-01", DataRange{}, false, error)) << error;
  // Day 0 is one before day 1, so it prints as the last day of 1979.
  EXPECT_EQ(date_problem(0, DataRange{}),
            "the date 1979-12-31 lies before 1980-01-01, the first day the suite's files can hold");
  // The first day of the data itself is accepted.
  EXPECT_EQ(date_problem(15000, data), "");
}

}  // namespace
