// The Master Security List, whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exprpt/master_list.h"
#include "exprpt_test_support.h"

namespace {

using namespace exprpt_support;

// Prints the Master Security List from generated records and compares it line by line with pages
// rebuilt here. add_records and record_line derive the fields from the same record number, so a
// change to one rule must be made in both. The tests cover a full page, one record more, an empty
// list and the two ways to stop.
class MasterListTest : public ExprptTest {
 protected:
  void add_records(int n) {
    for (int i = 1; i <= n; ++i) {
      char ticker[8];
      std::snprintf(ticker, sizeof ticker, "M%03d", i % 1000);
      add_security(ticker, "MASTER RECORD", i % 2 ? 'S' : 'I', i % 5 ? 'A' : 'D', i % 3 ? "" : "DJ",
                   "O");
    }
  }

  // Six lines, the last one empty, stand before the first record of a page.
  static std::vector<std::string> header(int page, const char* today) {
    return {line_of({{32, "ZEL Tradevisory"}}),
            line_of({{30, "Master Security List"}, {71, "Page "}, {76, std::to_string(page)}}),
            line_of({{36, today}}),
            line_of({}),
            line_of({{7, "symbol   name"}, {54, "tp mk gp op sc  1st date"}}),
            line_of({})};
  }

  static std::string record_line(int i) {
    char ticker[8];
    std::snprintf(ticker, sizeof ticker, "M%03d", i % 1000);
    return line_of({{7, ticker},
                    {16, "MASTER RECORD"},
                    {54, i % 2 ? "S" : "I"},
                    {57, "NY"},
                    {60, i % 3 ? "" : "DJ"},
                    {63, "O"},
                    {66, i % 5 ? "A" : "D"},
                    {70, "01/02/90"}});
  }
};

// 51 records of every status and type: 50 on page 1, the 51st on page 2;
// the date is the day the report runs.
TEST_F(MasterListTest, EveryRecordFiftyToAPageUnderTodaysDate) {
  add_records(51);
  // The other tests print 07/01/24, so a different day proves that the date follows the clock.
  test_pc_set_clock(2024, 7, 3, 9, 0, 0);
  const ProgramRun result = run_item(3);
  ASSERT_EQ(result.status, 0) << result.keys_ran_out;
  std::vector<std::string> expected = header(1, "07/03/24");
  expected[0] = "\x1b@" + expected[0];
  for (int i = 1; i <= 50; ++i) expected.push_back(record_line(i));
  std::vector<std::string> second = header(2, "07/03/24");
  // The form feed shares the line with the second header, so it adds no line of its own.
  second[0] = "\f" + second[0];
  expected.insert(expected.end(), second.begin(), second.end());
  expected.push_back(record_line(51));
  expected.push_back("\f");
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(screen_text(5, 26, 29), " Master Security List Report ");
  EXPECT_EQ(screen_text(7, 34, 12), "Printing....");
  EXPECT_EQ(test_pc_attribute(7, 34), blinking_text_attribute);
}

TEST_F(MasterListTest, ExactlyFiftyRecordsFitOnePage) {
  add_records(50);
  ASSERT_EQ(run_item(3).status, 0);
  const std::vector<std::string> all = lines();
  // Six header lines, 50 records and the closing form feed. A second header would show here, since
  // a new page must start just when a 51st record comes.
  ASSERT_EQ(all.size(), 6u + 50 + 1);
  EXPECT_EQ(all[2], line_of({{36, "07/01/24"}}));
  EXPECT_EQ(all.back(), "\f");
}

TEST_F(MasterListTest, AnEmptyListPrintsItsHeaderAndAFormFeed) {
  std::vector<std::string> expected = header(1, "07/01/24");
  expected[0] = "\x1b@" + expected[0];
  expected.push_back("\f");
  ASSERT_EQ(run_item(3).status, 0);
  EXPECT_EQ(lines(), expected);
}

TEST_F(MasterListTest, GivingUpAtThePrinterCheckAndEsc) {
  add_records(3);
  // run_report calls the report without the menu, so the program is started first.
  start_up();
  test_pc_set_printer_status(0, 0x08);
  EXPECT_EQ(run_report(master_security_list_report, "<Esc>").status, 1);
  EXPECT_EQ(printed(), "");
  clear_printer();
  // ESC ends the listing after the record; the page is still ejected.
  EXPECT_EQ(run_report(master_security_list_report, "~<Esc>").status, 0);
  // Six header lines, one record and the form feed. This stop returns 0, while giving up at the
  // printer check returns 1.
  EXPECT_EQ(lines().size(), 6u + 1 + 1);
  EXPECT_EQ(printed().back(), '\f');
}

}  // namespace
