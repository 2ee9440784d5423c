// The Action List and the Weighted Action List: the pass with chosen
// ratings, the printed list, the screens and the whole report.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exprpt/action_lists.h"
#include "exprpt/action_pages.h"
#include "exprpt_test_support.h"

namespace {

using namespace exprpt_support;

// The same slot that add_turning works out for turn_day 165: 180 + 165 - 1 = 344.
constexpr int move_slot = 344;  // day offset 164: a turn confirmed on the latest day

// Sets up securities with known price turns and ratings, runs the pass over them and reads the
// entries it left in the global action_entries. Securities must be added before pass() is called:
// the turns come from their price files, the ratings from ratings_.
class ActionListsTest : public ExprptTest {
 protected:
  void TearDown() override {
    free_action_entries();
    ExprptTest::TearDown();
  }

  // A security whose average spread turns up (a dip) or down (a spike) on
  // day offset `turn_day`, with chosen ratings.
  void add_turning(const std::string& ticker, Signal turn, std::map<int16_t, DayRatings> ratings,
                   int16_t turn_day = 165, uint32_t volume = 10000) {
    add_security(ticker, "TURNING " + ticker, 'S', 'A', "", "O");
    // The price moves one day before the turn: turn_day 165 puts the odd bar in slot 344, turn_day
    // 163 in slot 342. All other slots stay at 100, and the odd bar carries three times the
    // volume.
    const int slot = 180 + turn_day - 1;
    const float move = turn == up_signal ? 90.0f : 110.0f;
    write_prices(ticker,
                 [=](int s) { return s == slot ? bar_at(move, volume * 3) : bar_at(100, volume); });
    // Ratings are keyed by day offset; in each pair the first value is the up rating and the
    // second the down rating.
    ratings_.set(ticker, std::move(ratings));
  }

  // The pass over the list with the chosen ratings, on the computing screen.
  bool pass(int16_t weighted) {
    start_up();
    ActionComputingScreen screen(weighted != 0);
    OpenSecurityList list;
    return action_list_pass(weighted, screen, ratings_.rater());
  }

  // Joins ticker, signal, ER and weight with blanks. The plain list has an empty weight, so its
  // lines end in a blank.
  static std::vector<std::string> listed() {
    std::vector<std::string> out;
    for (const ActionEntry& e : action_entries)
      out.push_back(std::string(e.ticker) + " " + e.signal_text + " " + e.er_text + " " +
                    e.wt_text);
    return out;
  }

  // n entries made up: ticker Ennn, name, signal, ER text and price.
  static std::vector<ActionEntry> made_entries(int n, bool weighted) {
    // The values follow from i, so the content of any row can be worked out: entry 3 is E003 with
    // op O, DOWN, ER 93, price 13 1/4 and, if weighted, weight 96. Up to entry 99 the weights fall
    // as i rises.
    std::vector<ActionEntry> entries;
    for (int i = 1; i <= n; ++i) {
      ActionEntry e;
      e.signal = i % 3 == 0 ? down_signal : up_signal;
      std::snprintf(e.ticker, sizeof e.ticker, "E%03d", i % 1000);
      std::snprintf(e.op, sizeof e.op, "%s", i % 2 ? "O" : "");
      std::snprintf(e.name, sizeof e.name, "ENTRY NUMBER %d", i);
      std::snprintf(e.signal_text, sizeof e.signal_text, "%s",
                    e.signal == up_signal ? "UP" : "DOWN");
      action_er_text(static_cast<int16_t>(90 + i % 11), e.er_text);
      std::snprintf(e.price_text, sizeof e.price_text, "%d 1/4", 10 + i);
      if (weighted) std::snprintf(e.wt_text, sizeof e.wt_text, "%d", 99 - i % 100);
      entries.push_back(e);
    }
    return entries;
  }

  // The expected printed line, each text paired with its column. The weight pushes the signal from
  // column 54 to 56 and the ER from 60 to 61, while the price stays at 68.
  static std::string entry_line(const ActionEntry& e, bool weighted) {
    if (weighted)
      return line_of({{5, e.ticker},
                      {14, e.op},
                      {17, e.name},
                      {53, e.wt_text},
                      {56, e.signal_text},
                      {61, e.er_text},
                      {68, e.price_text}});
    return line_of({{5, e.ticker},
                    {14, e.op},
                    {17, e.name},
                    {54, e.signal_text},
                    {60, e.er_text},
                    {68, e.price_text}});
  }

  ChosenRatings ratings_;
};

using Texts = std::vector<std::string>;

// The securities left out differ in what they lack: EQUAL has no rating above its opposite, the up
// rating of CANCEL is followed a day later by a strong down rating, LATETURN turns a day early,
// FLAT has no turn and NOPRICES has no price file.
TEST_F(ActionListsTest, PlainListTakesTodaysTurnsWhoseErBeatsTheOpposite) {
  add_turning("UPOK", up_signal, {{165, {0.96f, 0.02f}}});
  add_turning("DOWNOK", down_signal, {{165, {0.03f, 0.995f}}});
  add_turning("EQUAL", up_signal, {{165, {0.5f, 0.5f}}});
  add_turning("CANCEL", up_signal, {{162, {0.95f, 0.1f}}, {163, {0.2f, 0.96f}}});
  add_turning("LATETURN", up_signal, {{165, {0.97f, 0.1f}}},
              164);  // seen by the weighted list only
  add_flat_security("FLAT", 20);
  add_security("NOPRICES", "NO PRICE FILE");
  add_turning("INACTIVE", up_signal, {{165, {0.99f, 0.0f}}});
  // Adding the ticker again with 'D' in place of 'A' keeps it off the list, although its turn and
  // its rating of 0.99 would qualify.
  add_security("INACTIVE", "TURNING INACTIVE", 'S', 'D');
  ASSERT_FALSE(pass(0));
  EXPECT_EQ(listed(), (Texts{"DOWNOK DOWN 100 ** ", "UPOK UP 96  * "}));
  EXPECT_EQ(action_run.count, 2);
  EXPECT_EQ(report_date, analysis_day);
  // The spike of 110 lies on the day before the latest, so the listed price is the 100 that
  // follows it.
  EXPECT_STREQ(action_entries[0].price_text, "100");
  EXPECT_STREQ(action_entries[0].op, "O");
  EXPECT_STREQ(action_entries[0].name, "TURNING DOWNOK");
  EXPECT_STREQ(action_run.ratio_text, "");
}

// The limits apply to the rounded rating: 0.894 gives 89 and is dropped, 0.8951 gives 90 and is
// taken; 0.9449 gives 94 and is not strong, 0.9451 gives 95 and is. Ratings set for day 164 or 160
// still count for a turn on day 165.
TEST_F(ActionListsTest, WeightedListTakesErsOf90AndMoreAndCountsTheStrongOnes) {
  add_turning("E89", up_signal, {{165, {0.894f, 0.05f}}});
  add_turning("E90", up_signal, {{165, {0.8951f, 0.05f}}}, 165, 20000);
  add_turning("E94", down_signal, {{165, {0.05f, 0.9449f}}});
  add_turning("E95", up_signal, {{164, {0.9451f, 0.05f}}}, 165, 30000);
  add_turning("E100", down_signal, {{160, {0.0f, 1.0f}}}, 165, 40000);
  add_turning("W163", up_signal, {{163, {0.97f, 0.05f}}}, 163, 50000);
  add_turning("W162", up_signal, {{162, {0.99f, 0.05f}}}, 162);  // outside the three days
  ASSERT_FALSE(pass(1));
  Texts tickers;
  for (const ActionEntry& e : action_entries) tickers.push_back(e.ticker);
  EXPECT_EQ(tickers.size(), 5u);
  for (const char* t : {"E90", "E94", "E95", "E100", "W163"})
    EXPECT_NE(std::find(tickers.begin(), tickers.end(), t), tickers.end()) << t;
  for (size_t i = 1; i < action_entries.size(); ++i)
    EXPECT_GE(action_entries[i - 1].weight, action_entries[i].weight) << i;
  EXPECT_EQ(action_run.strong_up, 2);  // E95 and W163; 94 is not strong
  EXPECT_EQ(action_run.strong_down, 1);
  // Two strong up signals out of three make 66.7, shown as 67; the one strong down signal makes
  // 33.3, shown as 33.
  EXPECT_STREQ(action_run.ratio_text, "Up - Down Signal Ratio 67 - 33");
  // Down weights are negated; each direction is scaled in its own range.
  for (const ActionEntry& e : action_entries) {
    const int wt = std::atoi(e.wt_text);
    EXPECT_TRUE(wt >= 0 && wt <= 99) << e.ticker;
  }
}

// An ER of 92 is enough to be listed but lies below the 95 of a strong signal. Both strong counts
// are then zero, there is no sum to take shares of, and 0 - 0 is expected. A single entry likewise
// has no range of weights to be scaled in.
TEST_F(ActionListsTest, ASingleWeightedEntryHasWt99AndNoStrongSignalGivesZeros) {
  add_turning("ONLY", up_signal, {{165, {0.92f, 0.05f}}});
  ASSERT_FALSE(pass(1));
  EXPECT_EQ(listed(), (Texts{"ONLY UP 92 99"}));
  EXPECT_STREQ(action_run.ratio_text, "Up - Down Signal Ratio 0 - 0");
  // The computing screen: the entry, then after an empty row the ratio.
  EXPECT_EQ(screen_text(0, 28, 22), " Weighted Action List ");
  EXPECT_EQ(screen_text(1, 53, 20), "wt sig  er     price");
  EXPECT_EQ(screen_text(3, 2, 8), "ONLY    ");
  EXPECT_EQ(screen_text(3, 11, 1), "O");
  EXPECT_EQ(screen_text(3, 15, 12), "TURNING ONLY");
  EXPECT_EQ(screen_text(3, 56, 2), "UP");
  EXPECT_EQ(screen_text(3, 61, 2), "92");
  EXPECT_EQ(screen_text(3, 68, 3), "100");
  // The empty row still carries its separator: 11 blanks from column 2 reach column 12, and the
  // line character stands at 13.
  EXPECT_EQ(screen_text(4, 2, 40), std::string(11, ' ') + "\xB3" + std::string(28, ' '));
  EXPECT_EQ(screen_text(5, 15, 28), "Up - Down Signal Ratio 0 - 0");
  EXPECT_TRUE(attributes_are(5, 15, 28, text_attribute));
}

TEST_F(ActionListsTest, ComputingScreenReusesTheRowsOfSecuritiesNotListedAndScrolls) {
  for (int i = 1; i <= 22; ++i) {
    char ticker[8];
    std::snprintf(ticker, sizeof ticker, "A%02d", i);
    add_turning(ticker, up_signal, {{165, {0.91f, 0.05f}}});
  }
  add_turning("ZNOT", up_signal, {{165, {0.5f, 0.6f}}});
  ASSERT_FALSE(pass(0));
  // The count covers the entries that have scrolled off the top as well as those still in view.
  EXPECT_EQ(action_run.count, 22);
  EXPECT_EQ(screen_text(0, 33, 13), " Action List ");
  EXPECT_EQ(screen_text(1, 2, 10), "ticker  op");
  EXPECT_EQ(screen_text(1, 15, 4), "name");
  EXPECT_EQ(screen_text(1, 53, 20), "signal er      price");
  for (int column : {13, 51}) {
    EXPECT_EQ(test_pc_character(0, column), 209);
    EXPECT_EQ(test_pc_character(2, column), 197);
    EXPECT_EQ(test_pc_character(22, column), 179);
    EXPECT_EQ(test_pc_character(23, column), 207);
  }
  // 22 listed: rows 3 ... 21 show A04 ... A22, row 22 the row given back by
  // ZNOT, blank up to its separators.
  EXPECT_EQ(screen_text(3, 2, 3), "A04");
  EXPECT_EQ(screen_text(21, 2, 3), "A22");
  EXPECT_EQ(screen_text(21, 54, 2), "UP");
  EXPECT_EQ(screen_text(21, 60, 2), "91");
  EXPECT_EQ(screen_text(22, 2, 49), std::string(11, ' ') + "\xB3" + std::string(37, ' '));
}

// One entry more than a page holds: 6 heading lines and 54 entries fill the first page, and entry
// 55 starts the second.
TEST_F(ActionListsTest, PrintedPlainListByteForByteAcrossAPageBreak) {
  start_up();
  const std::vector<ActionEntry> entries = made_entries(55, false);
  ASSERT_EQ(
      run_report([&] { return print_action_list(0, analysis_day, entries, true, ""); }).status, 0);
  auto header = [](int page) {
    return Texts{line_of({{32, "ZEL Tradevisory"}}),
                 line_of({{34, "Action List"}, {71, "Page "}, {76, std::to_string(page)}}),
                 line_of({{36, "06/28/24"}}),
                 line_of({}),
                 line_of({}),
                 line_of({{5, "Ticker   Op Name"}, {53, "Signal ER      Price"}})};
  };
  Texts expected = header(1);
  // The printer check comes with a reset sequence, which runs into the first line because no line
  // end follows it; the form feed joins the first line of page 2 in the same way.
  expected[0] = "\x1b@" + expected[0];
  for (int i = 0; i < 54; ++i) expected.push_back(entry_line(entries[i], false));
  Texts second = header(2);
  second[0] = "\f" + second[0];
  expected.insert(expected.end(), second.begin(), second.end());
  expected.push_back(entry_line(entries[54], false));
  expected.push_back("\f");
  EXPECT_EQ(lines(), expected);
  EXPECT_EQ(screen_text(5, 27, 26), " Print Action List Report ");
  EXPECT_EQ(test_pc_attribute(8, 32), blinking_text_attribute);
}

// The weighted heading also takes six lines: the date moves up beside the title and the ratio
// takes its line. Without the check no reset sequence stands before the first line.
TEST_F(ActionListsTest, PrintedWeightedListHeaderAndNoCheckInASeries) {
  start_up();
  const std::vector<ActionEntry> entries = made_entries(2, true);
  const char ratio[] = "Up - Down Signal Ratio 75 - 25";
  ASSERT_EQ(
      run_report([&] { return print_action_list(1, analysis_day, entries, false, ratio); }).status,
      0);
  EXPECT_EQ(
      lines(),
      (Texts{
          line_of({{32, "ZEL Tradevisory"}}),
          line_of({{23, "Weighted Action List for"}, {48, "06/28/24"}, {71, "Page "}, {76, "1"}}),
          line_of({{25, ratio}}), line_of({}), line_of({}),
          line_of({{5, "Ticker   Op Name"}, {53, "Wt Sig  ER     Price"}}),
          entry_line(entries[0], true), entry_line(entries[1], true), "\f"}));
  EXPECT_EQ(screen_text(5, 23, 35), " Print Weighted Action List Report ");
  // Without the check a printer that is not ready is not asked about.
  clear_printer();
  test_pc_set_printer_status(0, 0x08);
  EXPECT_EQ(
      run_report([&] { return print_action_list(1, analysis_day, entries, false, ratio); }).status,
      0);
  EXPECT_EQ(
      run_report([&] { return print_action_list(1, analysis_day, entries, true, ratio); }, "<Esc>")
          .status,
      1);
  // An empty list prints nothing, without the check.
  EXPECT_EQ(run_report([&] { return print_action_list(1, analysis_day, {}, true, ratio); }).status,
            0);
  // ESC after the first line.
  clear_printer();
  // The key takes effect only once an entry has been printed, and the page is still ended with a
  // form feed.
  EXPECT_EQ(run_report([&] {
              test_pc_type_ahead(27, 1);
              return print_action_list(0, analysis_day, made_entries(5, false), false, "");
            }).status,
            1);
  EXPECT_EQ(lines().size(), 8u);  // header, one entry, the form feed
}

// A weighted page shows 18 entries in rows 3 to 20, so 40 entries make pages of 18, 18 and 4.
TEST_F(ActionListsTest, ViewerPagesPromptsAndTheRatioUnderTheLastPage) {
  start_up();
  const std::vector<ActionEntry> entries = made_entries(40, true);
  const char ratio[] = "Up - Down Signal Ratio 75 - 25";
  auto view = [&](const std::string& keys) {
    return run_report(
        [&] {
          // Each call builds a new screen and starts at the first page, so the key scripts do not
          // depend on one another.
          ActionComputingScreen screen(true);
          show_action_pages(1, analysis_day, static_cast<int16_t>(entries.size()), entries, ratio);
          return int16_t{0};
        },
        keys);
  };
  // Status 3 means the run was still waiting when its keys ended, which leaves the page and its
  // prompt in place to be examined.
  ASSERT_EQ(view("").status, 3);
  EXPECT_EQ(screen_text(1, 35, 8), "06/28/24");
  EXPECT_EQ(test_pc_attribute(1, 35), title_attribute);
  EXPECT_EQ(screen_text(3, 2, 4), "E001");
  EXPECT_EQ(screen_text(20, 2, 4), "E018");
  EXPECT_EQ(screen_text(21, 2, 4), "    ");
  EXPECT_EQ(screen_text(3, 53, 2), entries[0].wt_text);
  EXPECT_EQ(prompt(), "Press PgDn key to go to next page, P key to print, or ESC key to exit.");
  ASSERT_EQ(view("<PgDn>").status, 3);
  EXPECT_EQ(screen_text(3, 2, 4), "E019");
  EXPECT_EQ(prompt(),
            "Press PgDn key to go to next page, PgUp to go to previous page, or P to print.");
  // The third PgDn has no page to go to and changes nothing.
  ASSERT_EQ(view("<PgDn> <PgDn> <PgDn>").status,
            3);  // the last page: 4 entries, the ratio 2 rows under
  EXPECT_EQ(screen_text(3, 2, 4), "E037");
  EXPECT_EQ(screen_text(6, 2, 4), "E040");
  EXPECT_EQ(screen_text(8, 15, 30), ratio);
  EXPECT_EQ(prompt(), "Press PgUp key to go to previous page,P key to print, or ESC key to exit.");
  ASSERT_EQ(view("<PgDn> <PgDn> <PgUp> <PgUp> <PgUp>").status, 3);
  EXPECT_EQ(screen_text(3, 2, 4), "E001");
  // Row 8 held the ratio on the last page; back on the first page it shows the sixth entry again.
  EXPECT_EQ(screen_text(8, 15, 14), "ENTRY NUMBER 6");
  EXPECT_EQ(prompt(), "Press PgDn key to go to next page, P key to print, or ESC key to exit.");
  // x is not one of the offered keys and is passed over, so the Esc after it ends the viewer.
  EXPECT_EQ(view("<PgDn> x <Esc>").status, 0);
  EXPECT_EQ(printed(), "");
  // Printing from the second page still prints all 40 entries.
  EXPECT_EQ(view("<PgDn> P").status, 0);
  EXPECT_EQ(lines().size(), 6u + 40 + 1);  // with the check and reset, on one page
  EXPECT_EQ(printed().substr(0, 2), "\x1b@");

  // All on one page: the ratio under the entries and the short prompt.
  const std::vector<ActionEntry> few = made_entries(3, true);
  ASSERT_EQ(run_report([&] {
              show_action_pages(1, analysis_day, 3, few, ratio);
              return int16_t{0};
            }).status,
            3);
  EXPECT_EQ(screen_text(7, 15, 30), ratio);
  EXPECT_EQ(prompt(), "Press P key to print or ESC key to exit action list.");
}

// The question after the pass depends on the plain list's length; real
// ratings: a dip on heavy volume the day before gives an up signal of ER 92.
TEST_F(ActionListsTest, TheQuestionAfterThePlainPassDependsOnTwentyEntries) {
  for (int i = 1; i <= 20; ++i) {
    char ticker[8];
    std::snprintf(ticker, sizeof ticker, "D%02d", i);
    add_security(ticker, "DIP");
    write_prices(ticker,
                 [](int s) { return s == move_slot ? bar_at(90, 30000) : bar_at(100, 10000); });
  }
  ASSERT_EQ(run_item(1).status, 3);
  EXPECT_EQ(prompt(),
            "Press P key to send report to printer or S key to display report on screen.");
  // Twenty plain entries fit on one page, against 18 in the weighted viewer, so the prompt offers
  // no paging.
  ASSERT_EQ(run_item(1, "S").status, 3);
  EXPECT_EQ(prompt(), "Press P key to print or ESC key to exit action list.");
  EXPECT_EQ(run_item(1, "S P").status, 0);
  EXPECT_EQ(lines()[6], line_of({{5, "D01"}, {17, "DIP"}, {54, "UP"}, {60, "92"}, {68, "100"}}));
  clear_printer();
  EXPECT_EQ(run_item(1, "<Esc>").status, 0);
  EXPECT_EQ(printed(), "");
  // 19 entries: the whole list is on the screen.
  add_security("D20", "DIP", 'S', 'D');
  // With D20 marked 'D' the run goes straight to the final prompt, without first asking for P or
  // S.
  ASSERT_EQ(run_item(1).status, 3);
  EXPECT_EQ(prompt(), "Press P key to print or ESC key to exit action list.");
  EXPECT_EQ(run_item(1, "P").status, 0);
  EXPECT_EQ(lines().size(), 6u + 19 + 1);
  // The weighted list always asks.
  ASSERT_EQ(run_item(2).status, 3);
  EXPECT_EQ(prompt(),
            "Press P key to send report to printer or S key to display report on screen.");
  // ESC while computing: nothing shown or printed.
  clear_printer();
  start_up();
  // Stopped during the pass, the report gives 1, unlike the 0 when Esc answers the question after
  // it.
  EXPECT_EQ(run_report([] { return action_list_report(0, 1); }, "~<Esc>").status, 1);
  EXPECT_EQ(printed(), "");
}

}  // namespace
