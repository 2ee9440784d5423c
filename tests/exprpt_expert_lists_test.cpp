// The Expert Analysis and the Long Expert List, whole, on small data sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exprpt/expert_lists.h"
#include "exprpt/expert_pages.h"
#include "exprpt/ranking.h"
#include "exprpt_test_support.h"
#include "lib/truncate.h"

namespace {

using namespace exprpt_support;

// Feeds small price sets through the Expert Analysis and the Long Expert List and checks the
// printer stream, the text screen and the global ranking_table. A test adds securities, runs a
// menu item with scripted keys, then compares. Status 3 means the program was still waiting when
// the keys ran out, which leaves its screen in place for checking; 0 is a normal end and 1 a
// stopped report. Expected rows are built from ranking_table and column_ranges, so they must be
// read after the run they describe and before the next one.
std::string ticker_of(const char* prefix, int i) {
  char text[16];
  std::snprintf(text, sizeof text, "%s%02d", prefix, i);
  return text;
}

class ExpertListsTest : public ExprptTest {
 protected:
  // n securities with the same flat prices: the same ratings and changes.
  void add_equal_securities(int n, const char* prefix = "T") {
    for (int i = 1; i <= n; ++i) add_flat_security(ticker_of(prefix, i), 20);
  }

  // The tickers of a printed section, from the line after its title to the
  // next empty line.
  std::vector<std::string> section(const std::string& title, int occurrence = 1) const {
    // Titles are compared whole after trimming, so "Upside Rating" does not match "Dow Jones
    // Industrials - Upside Rating". occurrence picks among sections with the same title, as on the
    // two pages of a long list.
    const std::vector<std::string> all = lines();
    std::vector<std::string> tickers;
    int seen = 0;
    for (size_t i = 0; i < all.size(); ++i) {
      std::string trimmed = all[i];
      // On a blank line both searches return npos: the first erase clears the string, and npos + 1
      // wraps to 0 for the second, which is harmless.
      trimmed.erase(0, trimmed.find_first_not_of(' '));
      trimmed.erase(trimmed.find_last_not_of(' ') + 1);
      // seen goes up just on a matching title, because the second test is not reached otherwise.
      if (trimmed != title || ++seen != occurrence) continue;
      // A section can also end at a form feed without an empty line before it, as the fourth list
      // does at the page break. The search for a non-blank comes first, so all[j][0] is not read
      // from an empty line.
      for (size_t j = i + 1; j < all.size() && all[j].find_first_not_of(' ') != std::string::npos &&
                             all[j][0] != '\f';
           ++j) {
        // The ticker takes the 8 columns from 7 on; shorter ones are padded and trimmed here.
        std::string ticker = all[j].substr(7, 8);
        ticker.erase(ticker.find_last_not_of(' ') + 1);
        tickers.push_back(ticker);
      }
      return tickers;
    }
    // A missing title gives a text that equals no expected list. Returning an empty vector would
    // let it pass as a section without rows.
    return {"(no section " + title + ")"};
  }

  // The printed row of a ranked row, as the list writer lays it out.
  static std::string row_line(const RankedRow& row, const std::string& name,
                              const std::string& op = "") {
    // The ratings are cut to whole numbers, while the four other measures are scaled to the range
    // of their column. These columns start 4 apart, so a value of four digits touches the next
    // one.
    const auto& r = column_ranges;
    auto number = [](int v) { return std::to_string(v); };
    return line_of(
        {{7, row.ticker},
         {16, op},
         {19, name},
         {55, number(truncate_to_int16(row.er))},
         {59, number(truncate_to_int16(row.rsi))},
         {63, number(scale_to_range(row.change_20, r[change_20_column]))},
         {67, number(scale_to_range(row.change_125, r[change_125_column]))},
         {71, number(scale_to_range(row.volume_balance, r[volume_balance_column]))},
         {75, number(scale_to_range(row.volume_accumulation, r[volume_accumulation_column]))}});
  }

  // Entry is a place in the order of all lists together, not a slot. The place must be filled, as
  // empty_entry is not checked here.
  static const RankedRow& ranked_row(int entry) {
    return ranking_table.rows[ranking_table.order[entry]];
  }
};

using Tickers = std::vector<std::string>;

TEST_F(ExpertListsTest, TiesKeepListOrderAndTheLastCornerGoesToTheNewcomer) {
  add_equal_securities(13);
  const ProgramRun result = run_item(0, "P");
  ASSERT_EQ(result.status, 0) << result.keys_ran_out;
  // Thirteen equal rows compete for twelve places. T12 took the twelfth, then T13 replaced it, so
  // T12 is the one missing.
  const Tickers expected = {"T01", "T02", "T03", "T04", "T05", "T06",
                            "T07", "T08", "T09", "T10", "T11", "T13"};
  EXPECT_EQ(section("Upside Rating"), expected);
  EXPECT_EQ(section("Price Changes"), expected);
  EXPECT_EQ(section("Volume Distribution"), expected);
  // An empty result still proves that the title was printed, since section returns a marker text
  // for a missing one.
  EXPECT_EQ(section("Special Interest Group"), Tickers{});
  EXPECT_EQ(section("Dow Jones Industrials - Upside Rating"), Tickers{});
}

// The whole printed Expert Analysis of 13 equal securities, byte for byte:
// every change and volume measure is the same, so every scaled column is 100.
TEST_F(ExpertListsTest, PrintedExpertAnalysisByteForByte) {
  add_equal_securities(13);
  ASSERT_EQ(run_item(0, "P").status, 0);
  auto header = [](const char* page) {
    return std::vector<std::string>{
        line_of({{32, "ZEL Tradevisory"}, {71, page}}), line_of({{29, "Expert Analysis Report"}}),
        line_of({{36, "06/28/24"}}), line_of({}),
        line_of({{7, "Ticker   Op Name"}, {55, "ER  RSI  Delta   Accum"}})};
  };
  std::vector<std::string> expected = header("Page 1");
  // The reset sequence ESC @ opens the stream and shares the first header line; page 2 starts with
  // a form feed instead.
  expected[0] = "\x1b@" + expected[0];
  auto add_section = [&](int list, int column, const char* title, bool first) {
    if (!first) expected.push_back(line_of({}));
    expected.push_back(line_of({{column, title}}));
    // List n owns places (n - 1) * 12 to n * 12 - 1 of order: list 2 has 12 to 23. The first empty
    // place ends it.
    for (int i = (list - 1) * 12; i < list * 12 && ranking_table.order[i] != empty_entry; ++i) {
      const RankedRow& row = ranked_row(i);
      expected.push_back(row_line(row, std::string("FLAT ") + row.ticker));
    }
  };
  // The title columns center the text on 80 columns, rounded down: the 13 characters of "Upside
  // Rating" start at (80 - 13) / 2 = 33.
  add_section(1, 33, "Upside Rating", true);
  add_section(2, 33, "Price Changes", false);
  add_section(3, 30, "Volume Accumulation", false);
  add_section(4, 29, "Special Interest Group", false);
  std::vector<std::string> page_2 = header("Page 2");
  // The form feed is joined to the first header line, and no empty line separates the fourth list
  // from it.
  page_2[0] = "\f" + page_2[0];
  expected.insert(expected.end(), page_2.begin(), page_2.end());
  add_section(5, 32, "Downside Rating", true);
  add_section(6, 30, "Volume Distribution", false);
  add_section(7, 21, "Dow Jones Industrials - Upside Rating", false);
  add_section(8, 20, "Dow Jones Industrials - Downside Rating", false);
  expected.push_back("\f");
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(lines()[6].substr(63), "100 100 100 100 ");
  EXPECT_STREQ(ranked_row(11).ticker, "T13");  // in the slot of the row it displaced
  EXPECT_EQ(ranking_table.order[11], 11);
}

TEST_F(ExpertListsTest, GroupListsTakeOnlyTheirGroupAndRangesLeaveOutChangesOf1000Percent) {
  add_flat_security("FLAT", 20);
  add_security("DOW", "DOW MEMBER", 'S', 'A', "DJ", "O");
  // A step from 20 to 30 is a change of 50 percent, the top of the range checked below.
  write_prices("DOW", [](int s) { return bar_at(s < 326 ? 20.0f : 30.0f); });
  add_security("JUMP", "TENFOLD", 'S', 'A', "SP");
  // From 1 to 11 is a change of 1000 percent, the value that the ranges leave out.
  write_prices("JUMP", [](int s) { return bar_at(s < 326 ? 1.0f : 11.0f); });
  add_security("IDX", "AN INDEX", 'I', 'A', "DJ");  // not a stock: never listed
  write_prices("IDX", [](int) { return bar_at(50); });
  // Its group is SP, so without the check of its status it would show up beside JUMP in the
  // Special Interest Group.
  add_security("GONE", "INACTIVE", 'S', 'D', "SP");
  write_prices("GONE", [](int) { return bar_at(50); });
  ASSERT_EQ(run_item(0, "P").status, 0);

  EXPECT_EQ(section("Special Interest Group"), Tickers{"JUMP"});
  EXPECT_EQ(section("Dow Jones Industrials - Upside Rating"), Tickers{"DOW"});
  // DOW is the one listed member of its group, so it heads the upside and the downside list alike.
  EXPECT_EQ(section("Dow Jones Industrials - Downside Rating"), Tickers{"DOW"});
  // The order is by falling change: 1000, 50, 0. The outer parentheses keep the macro from
  // splitting its arguments at the commas inside the braces.
  EXPECT_EQ(section("Price Changes"), (Tickers{"JUMP", "DOW", "FLAT"}));
  // The 1000 percent of JUMP widens no range: 0 ... 50 from the others.
  EXPECT_EQ(column_ranges[change_20_column].maximum, 50.0f);
  EXPECT_EQ(column_ranges[change_20_column].minimum, 0.0f);
  const std::vector<std::string> all = lines();
  // The blank after the ticker makes the match cover the whole ticker and not just its beginning.
  auto row_of = [&](const std::string& ticker) {
    for (const std::string& line : all)
      if (line.substr(7, ticker.size() + 1) == ticker + " ") return line;
    return std::string();
  };
  // On a range of 0 to 50, 1000 scales to 1000 / 50 * 100 = 2000. Four digits fill a column, so
  // two values print without a gap.
  EXPECT_EQ(row_of("JUMP").substr(63, 8), "20002000");  // beyond 100, the columns running together
  EXPECT_EQ(row_of("DOW").substr(16, 1), "O");
  // DOW sits at the maximum, 50, and scales to 100; FLAT sits at the minimum and scales to 0.
  EXPECT_EQ(row_of("DOW").substr(63, 3), "100");
  EXPECT_EQ(row_of("FLAT").substr(63, 2), "0 ");
}

TEST_F(ExpertListsTest, ComputingScreenAndTheQuestion) {
  for (int i = 1; i <= 25; ++i) add_flat_security(ticker_of("S", i), 10.0f + i);
  add_security("ZNOPRICE", "NO PRICE FILE");
  const ProgramRun result = run_item(0);
  ASSERT_EQ(result.status, 3);  // waiting at the question
  // The frame spans rows 0 to 23, which leaves row 24 for the question.
  EXPECT_EQ(test_pc_character(0, 0), 213);
  EXPECT_EQ(test_pc_character(0, 79), 184);
  EXPECT_EQ(test_pc_character(23, 0), 212);
  EXPECT_EQ(test_pc_character(23, 79), 190);
  EXPECT_EQ(screen_text(0, 31, 17), " Expert Analysis ");
  EXPECT_EQ(test_pc_attribute(0, 31), title_attribute);
  // The title covers columns 31 to 47 with its own attribute; column 30 must still be border.
  EXPECT_EQ(test_pc_attribute(0, 30), border_attribute);
  // Two vertical rules divide the table. They have their own characters where they meet the top,
  // the line under the heads and the bottom.
  for (int column : {12, 51}) {
    EXPECT_EQ(test_pc_character(0, column), 209);
    EXPECT_EQ(test_pc_character(1, column), 179);
    EXPECT_EQ(test_pc_character(2, column), 197);
    EXPECT_EQ(test_pc_character(22, column), 179);  // drawn again after each scroll
    EXPECT_EQ(test_pc_attribute(22, column), border_attribute);
    EXPECT_EQ(test_pc_character(23, column), 207);
  }
  EXPECT_EQ(test_pc_character(2, 0), 195);
  EXPECT_EQ(test_pc_character(2, 1), 196);
  EXPECT_EQ(test_pc_character(2, 79), 180);
  EXPECT_EQ(screen_text(1, 2, 6), "ticker");
  EXPECT_EQ(screen_text(1, 14, 4), "name");
  EXPECT_EQ(screen_text(1, 55, 15), "up        down ");
  EXPECT_TRUE(attributes_are(1, 55, 15, screen_attribute));
  // 26 rows went by: rows 3 to 22 show the last 20, the security without
  // prices with its ticker and name only.
  EXPECT_EQ(screen_text(3, 2, 10), "S07       ");
  // S01 to S06 have scrolled off. S07 stands on row 3, so S25, 18 places later, is on row 21.
  EXPECT_EQ(screen_text(21, 2, 10), "S25       ");
  EXPECT_EQ(screen_text(22, 2, 10), "ZNOPRICE  ");
  EXPECT_EQ(screen_text(22, 14, 14), "NO PRICE FILE ");
  // Without prices there are no ratings, and both rating columns must stay blank, with nothing
  // left over from the row scrolled up.
  EXPECT_EQ(screen_text(22, 55, 15), std::string(15, ' '));
  EXPECT_TRUE(attributes_are(21, 2, 3, text_attribute));
  // The values depend on the rating formula, so the test asks just that both ratings are there.
  EXPECT_NE(screen_text(21, 55, 2), "  ");
  EXPECT_NE(screen_text(21, 66, 2), "  ");
  EXPECT_EQ(screen_text(24, 2, 75),
            "Press P key to send report to printer or S key to display report on screen.");
  EXPECT_TRUE(attributes_are(24, 0, 80, bold_attribute));
}

// The viewer, page by page: each run ends where the keys do.
TEST_F(ExpertListsTest, ViewerPagesAndPrompts) {
  add_equal_securities(3);
  add_flat_security("DJA", 30, "DJ");
  // The three prompts differ by position: the first page offers no PgUp and the last no PgDn,
  // while the middle one leaves out ESC although the key works there.
  const char* first = "Press PgDn key to go to next page, P key to print, or ESC key to exit.";
  const char* middle =
      "Press PgDn key to go to next page, PgUp to go to previous page, or P to print.";
  const char* last = "Press PgUp key to go to previous page, P key to print, or ESC key to exit.";
  struct Case {
    const char* keys;
    int title_column;
    const char* title;
    const char* prompt;
  } cases[] = {
      {"S", 33, "Upside Rating", first},
      {"S <PgUp>", 33, "Upside Rating", first},
      {"S <PgDn>", 33, "Price Changes", middle},
      {"S <PgDn> <PgDn> <PgDn>", 29, "Special Interest Group", middle},
      {"S <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn>", 20,
       "Dow Jones Industrials - Downside Rating", last},
      {"S <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn>", 20,
       "Dow Jones Industrials - Downside Rating", last},
      {"S <PgDn> <PgDn> <PgUp>", 33, "Price Changes", middle},
      {"S <PgDn> <PgUp>", 33, "Upside Rating", first},
      {"S <PgDn> x <F1>", 33, "Price Changes", middle},
  };
  // Each case starts the program again, so its keys hold the whole path from the question to the
  // page. PgUp on page 1 and PgDn on page 8 leave the page as it is.
  for (const Case& c : cases) {
    const ProgramRun result = run_item(0, c.keys);
    ASSERT_EQ(result.status, 3) << c.keys;
    // screen_text starts at column 2 inside the frame, so the title column is lowered by 2.
    // Comparing all 77 columns also proves that nothing remains of the previous page's title.
    EXPECT_EQ(screen_text(6, 2, 77), line_of({{c.title_column - 2, c.title}}).substr(0, 77))
        << c.keys;
    EXPECT_TRUE(attributes_are(6, c.title_column, 5, screen_attribute)) << c.keys;
    EXPECT_EQ(prompt(), c.prompt) << c.keys;
  }
  // The frame, the date and the heads of the viewer.
  run_item(0, "S");
  EXPECT_EQ(screen_text(0, 31, 15), "ZEL Tradevisory");
  EXPECT_EQ(test_pc_attribute(0, 31), title_attribute);
  EXPECT_EQ(test_pc_character(1, 0), 213);
  EXPECT_EQ(screen_text(1, 27, 24), " Expert Analysis Report ");
  EXPECT_EQ(screen_text(2, 35, 8), "06/28/24");
  EXPECT_EQ(test_pc_attribute(2, 35), title_attribute);
  EXPECT_EQ(screen_text(3, 5, 16), "ticker   op name");
  EXPECT_EQ(screen_text(3, 53, 22), "er  rsi  delta   accum");
  EXPECT_EQ(test_pc_character(4, 0), 195);
  EXPECT_EQ(test_pc_character(4, 79), 180);
  // Page 1: the rows from row 8 at the screen columns; T01 ... T03 tie
  // behind DJA or before it, by their rating.
  const RankedRow& top = ranked_row(0);
  // The row is compared with ranking_table, so the test does not depend on which security rates
  // highest.
  EXPECT_EQ(screen_text(8, 5, 3), std::string(top.ticker).substr(0, 3));
  EXPECT_EQ(screen_text(8, 53, 2), std::to_string(truncate_to_int16(top.er)));
  EXPECT_TRUE(attributes_are(8, 5, 3, text_attribute));
  // Four securities fill rows 8 to 11, so row 12 is the first empty one.
  EXPECT_EQ(screen_text(12, 5, 8), std::string(8, ' '));  // four rows only
  // Page 7: the one DJ security.
  run_item(0, "S <PgDn> <PgDn> <PgDn> <PgDn> <PgDn> <PgDn>");
  EXPECT_EQ(screen_text(8, 5, 4), "DJA ");
  EXPECT_EQ(screen_text(8, 17, 8), "FLAT DJA");
  // The equal securities have no DJ group; a ticker here would be a row left over from another
  // page.
  EXPECT_EQ(screen_text(9, 5, 4), "    ");
}

TEST_F(ExpertListsTest, PFromTheViewerPrintsTheReportAndEscLeaves) {
  add_equal_securities(4);
  ASSERT_EQ(run_item(0, "P").status, 0);
  // Copied before the printer is cleared, as the reference for the print started from the viewer.
  const std::string direct = printed();
  clear_printer();
  const ProgramRun result = run_item(0, "S <PgDn> P");
  EXPECT_EQ(result.status, 0) << result.keys_ran_out;
  // P prints the whole report, the same bytes as at the question, and not just the page shown.
  EXPECT_EQ(printed(), direct);
  clear_printer();
  EXPECT_EQ(run_item(0, "S <Esc>").status, 0);
  EXPECT_EQ(run_item(0, "<Esc>").status, 0);
  EXPECT_EQ(run_item(0, "x <F1> <Esc>").status, 0);  // other keys are ignored at the question
  // The printer was not cleared between the three runs, so this covers all of them.
  EXPECT_EQ(printed(), "");
}

TEST_F(ExpertListsTest, LongExpertListPagesAndPrint) {
  for (int i = 1; i <= 12; ++i) add_flat_security(ticker_of("L", i), 10.0f + i);
  ASSERT_EQ(run_item(6, "S").status, 3);
  EXPECT_EQ(screen_text(1, 27, 25), " Long Expert List Report ");
  EXPECT_EQ(screen_text(6, 33, 13), "Upside Rating");
  // A screen page holds ten rows, 8 to 17, so place 9 is on row 17 and row 18 is empty.
  EXPECT_EQ(screen_text(17, 5, 3), std::string(ranked_row(9).ticker).substr(0, 3));  // ten rows
  EXPECT_EQ(screen_text(18, 5, 3), "   ");
  ASSERT_EQ(run_item(6, "S <PgDn>").status, 3);
  // The remaining two of the twelve securities, places 10 and 11, take rows 8 and 9.
  EXPECT_EQ(screen_text(8, 5, 3), std::string(ranked_row(10).ticker).substr(0, 3));
  EXPECT_EQ(screen_text(10, 5, 3), "   ");
  // From page 5 PgDn shows the first ten rows of the downside list.
  ASSERT_EQ(run_item(6, "S <PgDn> <PgDn> <PgDn> <PgDn> <PgDn>").status, 3);
  EXPECT_EQ(screen_text(6, 2, 40), line_of({{30, "Downside Rating"}}).substr(0, 40));
  // The long lists have 50 places each, five screen pages of ten, so the downside list begins at
  // place 50. In the Expert Analysis a list has 12.
  EXPECT_EQ(screen_text(8, 5, 3), std::string(ranked_row(50).ticker).substr(0, 3));
  EXPECT_EQ(screen_text(8, 53, 2), std::to_string(truncate_to_int16(ranked_row(50).er)));

  ASSERT_EQ(run_item(6, "P").status, 0);
  const std::vector<std::string> all = lines();
  ASSERT_GE(all.size(), 20u);
  EXPECT_EQ(all[1], line_of({{32, "Long Expert List"}}));
  EXPECT_EQ(all[5], line_of({{33, "Upside Rating"}}));
  EXPECT_EQ(all[18], "\f" + line_of({{32, "ZEL Tradevisory"}, {71, "Page 2"}}));
  EXPECT_EQ(all[23], line_of({{32, "Downside Rating"}}));
  // 2 * (5 + 1 + 12) lines and the closing form feed make 37.
  EXPECT_EQ(all.size(), 37u);  // two pages of 12 rows, the stream ending with a form feed
  EXPECT_EQ(all.back(), "\f");
}

TEST_F(ExpertListsTest, ResultsOfStopsAndOfThePrinterCheck) {
  add_equal_securities(3);
  // The reports are called directly from here on, without the menu, so the program must be started
  // first.
  start_up();
  // ESC while computing: 1, nothing printed or shown.
  EXPECT_EQ(run_report([] { return expert_rating_report(0, 1); }, "~<Esc>").status, 1);
  EXPECT_EQ(printed(), "");
  // Giving up at the printer check: the question on rows 23 and 24, 1.
  test_pc_set_printer_status(0, 0x20);
  // The x is no answer to the question and is passed over; N then gives up.
  EXPECT_EQ(run_report([] { return expert_rating_report(0, 1); }, "P x N").status, 1);
  EXPECT_EQ(printed(), "");
  EXPECT_NE(test_pc_row_text(23).find(
                "Printer error. Check to see if your printer is turned off or out of paper?"),
            std::string::npos);
  EXPECT_NE(test_pc_row_text(24).find("Press 'Y' to continue or ESCape to exit. "),
            std::string::npos);
  EXPECT_EQ(run_report([] { return expert_rating_report(1, 0); }, "<Esc>").status, 1);
  // Printing window while the report prints.
  clear_printer();
  EXPECT_EQ(run_report([] { return expert_rating_report(0, 0); }).status, 0);
  EXPECT_EQ(screen_text(5, 25, 30), " Print Expert Analysis Report ");
  EXPECT_EQ(screen_text(8, 32, 14), "Printing......");
  EXPECT_EQ(test_pc_attribute(8, 32), blinking_text_attribute);
  // ESC waiting when the printing starts: one form feed, 1.
  clear_printer();
  // The key is queued inside the call, so it is already waiting when the printing looks for it.
  EXPECT_EQ(run_report([] {
              test_pc_type_ahead(27, 1);
              return print_expert_analysis(analysis_day);
            }).status,
            1);
  // The stream has the reset and the form feed but no header line: the stop comes before the first
  // page is written.
  EXPECT_EQ(printed(), "\x1b@\f");
  // ESC during a section ends it after the row.
  clear_printer();
  bool stop = false;
  test_pc_type_ahead(27, 1);
  // ranking_table still holds the three rows of the report above, so there are rows left to print
  // when the ESC stops the section. stop is set through the reference and tells the caller to end
  // as well.
  write_list_section(1, 12, false, false, stop);
  EXPECT_TRUE(stop);
  EXPECT_EQ(lines().size(), 3u);  // the line ended first, the title, one row
}

}  // namespace
