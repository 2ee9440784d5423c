// The Signal Review: the pass with chosen ratings, the printed review, the
// screens and the whole report.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "exprpt/review_pages.h"
#include "exprpt/signal_review.h"
#include "exprpt_test_support.h"

namespace {

using namespace exprpt_support;

// Slot of day offset d.
constexpr int slot_of(int d) { return 180 + d; }

// Puts chosen ratings in place of computed ones, so the signal days are known in advance. The pass
// fills the globals review_entries, review_run and report_date, which the tests read afterwards.
class SignalReviewTest : public ExprptTest {
 protected:
  // The entries are global and would otherwise still be there when the next test starts.
  void TearDown() override {
    free_review_entries();
    ExprptTest::TearDown();
  }

  // A security with closes from close_of(slot) and chosen ratings.
  void add_reviewed(const std::string& ticker, std::map<int16_t, DayRatings> ratings,
                    const std::function<float(int)>& close_of, int slots = 346) {
    add_security(ticker, "REVIEWED " + ticker);
    // close_of is captured by reference, which is enough because the prices are written before the
    // call returns.
    write_prices(
        ticker, [&](int s) { return bar_at(close_of(s)); }, slots);
    // Ratings are stored under the ticker by day offset, not by slot: offset 158 goes with slot
    // 338 of the prices.
    ratings_.set(ticker, std::move(ratings));
  }

  // Returns what the pass returns, false when it went through the whole list. The securities must
  // be added before, since the pass takes its ratings from ratings_.
  bool pass() {
    start_up();
    ReviewComputingScreen screen;
    OpenSecurityList list;
    return signal_review_pass(screen, ratings_.rater());
  }

  // Nine fields are joined with bars, so an empty one stays visible: in "Jun 19|100|||107" the
  // confirmation date and price are both missing.
  static std::vector<std::string> reviewed() {
    std::vector<std::string> out;
    for (const ReviewEntry& e : review_entries)
      out.push_back(std::string(e.ticker) + "|" + e.signal_text + "|" + e.er_text + "|" +
                    e.signal_date + "|" + e.signal_price + "|" + e.confirmation_date + "|" +
                    e.confirmation_price + "|" + e.current_price + "|" + e.gain_text);
    return out;
  }

  // Builds entries without a pass, for the printing and the viewer. Entry 1 is R001, UP, 99,
  // signal Jun 11 at 21 1/2, confirmed Jun 21 at 22, now 23 3/4, gain 1.
  static std::vector<ReviewEntry> made_entries(int n) {
    std::vector<ReviewEntry> entries;
    for (int i = 1; i <= n; ++i) {
      ReviewEntry e;
      std::snprintf(e.ticker, sizeof e.ticker, "R%03d", i % 1000);
      std::snprintf(e.signal_text, sizeof e.signal_text, "%s", i % 2 ? "UP" : "DOWN");
      std::snprintf(e.er_text, sizeof e.er_text, "%d", 98 + i % 3);
      std::snprintf(e.signal_date, sizeof e.signal_date, "Jun %d", 10 + i % 9);
      std::snprintf(e.signal_price, sizeof e.signal_price, "%d 1/2", 20 + i);
      // Every fourth entry stays unconfirmed, so blank columns in the middle of a line are covered
      // too.
      if (i % 4 != 0) {
        std::snprintf(e.confirmation_date, sizeof e.confirmation_date, "Jun %d", 20 + i % 9);
        std::snprintf(e.confirmation_price, sizeof e.confirmation_price, "%d", 21 + i);
      }
      std::snprintf(e.current_price, sizeof e.current_price, "%d 3/4", 22 + i);
      std::snprintf(e.gain_text, sizeof e.gain_text, " %d", i % 7);
      entries.push_back(e);
    }
    return entries;
  }

  // These are printer columns. The computing screen uses other ones, so its rows are built
  // separately in the tests.
  static std::string entry_line(const ReviewEntry& e) {
    return line_of({{6, e.ticker},
                    {15, e.signal_text},
                    {21, e.er_text},
                    {26, e.signal_date},
                    {34, e.signal_price},
                    {45, e.confirmation_date},
                    {53, e.confirmation_price},
                    {64, e.current_price},
                    {74, e.gain_text}});
  }

  static std::vector<std::string> header(int page) {
    return {
        line_of({{32, "ZEL Tradevisory"}}),
        line_of({{33, "Signal Review"}, {71, "Page "}, {76, std::to_string(page)}}),
        line_of({{36, "06/28/24"}}), line_of({}),
        line_of(
            {{6, "Ticker  Signal ER   Date    Price      Confirm Price      Current  Gain %"}})};
  }

  ChosenRatings ratings_;
};

using Texts = std::vector<std::string>;

float flat(int) { return 100; }

TEST_F(SignalReviewTest, SignalsConfirmationsAndGains) {
  // Day offset 157 is Jun 18, 158 Jun 19, 160 Jun 21, 165 Jun 28.
  add_reviewed("AT9749", {{158, {0.9749f, 0.1f}}}, flat);  // not strong
  // The close is 100 up to the signal on offset 158 and then rises by 1 a day to 107 on offset
  // 165, a gain of 7. The second strong day, 161, makes no second entry.
  add_reviewed("BUNCONF", {{158, {0.98f, 0.1f}}, {161, {0.99f, 0.0f}}},
               [](int s) { return s <= slot_of(158) ? 100.0f : 100.0f + (s - slot_of(158)); });
  // The close dips to 90 the day after the signal and is back at 100 on offset 160, Jun 21, which
  // becomes the confirmation.
  add_reviewed("CCONF", {{157, {0.98f, 0.1f}}},
               [](int s) { return s == slot_of(159) ? 90.0f : 100.0f; });
  // The mirror case for a down signal: up to 110, back to 100 on Jun 21, then 1 lower each day to
  // 95. The fall counts as a gain of 5.
  add_reviewed("DDOWN", {{157, {0.01f, 0.99f}}}, [](int s) {
    return s == slot_of(159) ? 110.0f : s > slot_of(160) ? 100.0f - (s - slot_of(160)) : 100.0f;
  });
  // The same dip as CCONF, followed by a fall of 2 a day over five days to 90, which is a loss of
  // 10 for an up signal.
  add_reviewed("ELOSS", {{157, {0.98f, 0.1f}}}, [](int s) {
    return s == slot_of(159) ? 90.0f : s > slot_of(160) ? 100.0f - 2 * (s - slot_of(160)) : 100.0f;
  });
  ASSERT_FALSE(pass());
  // AT9749 is missing, because its 0.9749 stays below the limit for a strong day. The others keep
  // the order in which they were added.
  EXPECT_EQ(reviewed(), (Texts{
                            "BUNCONF|UP|98|Jun 19|100|||107| 7",
                            "CCONF|UP|98|Jun 18|100|Jun 21|100|100| 0",
                            "DDOWN|DOWN|99|Jun 18|100|Jun 21|100|95| 5",
                            "ELOSS|UP|98|Jun 18|100|Jun 21|100|90|-10",
                        }));
  EXPECT_EQ(review_run.count, 4);
  EXPECT_EQ(review_run.confirmed, 3);
  EXPECT_EQ(review_run.effective, 2);
  // Two of three confirmed signals are 66.7 percent, rounded to 67. BUNCONF has no confirmation
  // and does not count among the three.
  EXPECT_STREQ(review_run.effectiveness_text, "67");

  // The computing screen.
  EXPECT_EQ(screen_text(0, 32, 15), "ZEL Tradevisory");
  EXPECT_EQ(test_pc_attribute(0, 32), title_attribute);
  EXPECT_EQ(screen_text(1, 32, 15), " Signal Review ");
  EXPECT_EQ(screen_text(2, 35, 8), "06/28/24");
  EXPECT_EQ(screen_text(3, 2, 77),
            "ticker  signal  er    date     price      confirm  price      current  gain %");
  EXPECT_EQ(test_pc_character(4, 0), 195);
  EXPECT_EQ(screen_text(5, 2, 77), line_of({{0, "BUNCONF"},
                                            {9, "UP"},
                                            {16, "98"},
                                            {22, "Jun 19"},
                                            {31, "100"},
                                            {62, "107"},
                                            {72, " 7"}})
                                       .substr(0, 77));
  // Rows follow the entries from row 5 on, so the fourth entry is on row 8.
  EXPECT_EQ(screen_text(8, 2, 77), line_of({{0, "ELOSS"},
                                            {9, "UP"},
                                            {16, "98"},
                                            {22, "Jun 18"},
                                            {31, "100"},
                                            {42, "Jun 21"},
                                            {51, "100"},
                                            {62, "90"},
                                            {72, "-10"}})
                                       .substr(0, 77));
  EXPECT_TRUE(attributes_are(8, 2, 5, text_attribute));
  // One row stays blank between the last entry and the effectiveness line.
  EXPECT_EQ(screen_text(9, 2, 77), std::string(77, ' '));
  EXPECT_EQ(screen_text(10, 2, 30), "Confirmed signal effectiveness");
  EXPECT_EQ(screen_text(10, 75, 2), "67");
}

TEST_F(SignalReviewTest, OneEntryPerSecurityNoneWithoutConfirmationsAndAZeroReference) {
  // The first strong day stands and the two later ones are passed over, although they rate higher.
  // 0.976 is strong and shows as 98.
  add_reviewed("MULTI", {{157, {0.976f, 0.1f}}, {160, {0.99f, 0.1f}}, {163, {0.999f, 0.1f}}}, flat);
  // Six trading days from Friday Jun 21: the lookback is the 7 calendar
  // days, so day offset 159 (Jun 20) lies before the file's first day, its
  // close 0, and its signal has no gain.
  add_reviewed("SHORT", {{159, {0.99f, 0.0f}}}, flat, 6);
  ASSERT_FALSE(pass());
  // A reference close of 0 leaves both the price and the gain of SHORT empty; dividing by it is
  // avoided.
  EXPECT_EQ(reviewed(), (Texts{"MULTI|UP|98|Jun 18|100|||100| 0", "SHORT|UP|99|Jun 20||||100|"}));
  EXPECT_EQ(review_run.confirmed, 0);
  // Without confirmations the text is empty and not "0", and the screen says None.
  EXPECT_STREQ(review_run.effectiveness_text, "");
  // Two entries on rows 5 and 6 and a blank row put the line on row 8.
  EXPECT_EQ(screen_text(8, 2, 30), "Confirmed signal effectiveness");
  EXPECT_EQ(screen_text(8, 74, 4), "None");
}

TEST_F(SignalReviewTest, TheReportDateIsTheLatestDayOfAnyLoadedSecurity) {
  add_security("AEARLY", "ENDS EARLY");
  // The first security ends a week before the other, so a date taken from it alone would be wrong.
  write_prices(
      "AEARLY", [](int) { return bar_at(50); }, 346, "", analysis_day - 7);
  // It has no strong day and makes no entry, yet its last day still sets the report date.
  add_reviewed("BLATE", {}, flat);
  ASSERT_FALSE(pass());
  EXPECT_EQ(report_date, analysis_day);
  EXPECT_EQ(screen_text(2, 35, 8), "06/28/24");
}

TEST_F(SignalReviewTest, PrintedReviewWith55And56Entries) {
  start_up();
  // A page holds 55 entries. With exactly 55 the first page is full, so the second has its header
  // and the effectiveness line but no entry; with 56 one entry comes before that line.
  for (int n : {55, 56}) {
    clear_printer();
    const std::vector<ReviewEntry> entries = made_entries(n);
    ASSERT_EQ(
        run_report([&] { return print_signal_review(analysis_day, 3, "67", entries); }).status, 0);
    Texts expected = header(1);
    expected[0] = "\x1b@" + expected[0];
    for (int i = 0; i < 55; ++i) expected.push_back(entry_line(entries[i]));
    Texts second = header(2);
    second[0] = "\f" + second[0];
    expected.insert(expected.end(), second.begin(), second.end());
    if (n == 56) expected.push_back(entry_line(entries[55]));
    expected.push_back(line_of({}));
    expected.push_back(line_of({{6, "Confirmed signal effectiveness"}, {75, "67"}}));
    expected.push_back("\f");
    EXPECT_EQ(lines(), expected) << n;
  }
  EXPECT_EQ(screen_text(5, 26, 28), " Print Signal Review Report ");
  // None when nothing was confirmed; nothing at all without entries.
  clear_printer();
  ASSERT_EQ(
      run_report([&] { return print_signal_review(analysis_day, 0, "", made_entries(1)); }).status,
      0);
  // The last line is the form feed, so the effectiveness is the one before it.
  EXPECT_EQ(lines()[lines().size() - 2],
            line_of({{6, "Confirmed signal effectiveness"}, {74, "None"}}));
  clear_printer();
  test_pc_set_printer_status(0, 0x08);
  // Without entries the report returns 0 before the printer is checked, so the error status set
  // above raises no question and no key is needed.
  EXPECT_EQ(run_report([&] { return print_signal_review(analysis_day, 0, "", {}); }).status, 0);
  EXPECT_EQ(
      run_report([&] { return print_signal_review(analysis_day, 0, "", made_entries(1)); }, "N")
          .status,
      1);
  // Covers both runs: the one without entries and the one given up at the question.
  EXPECT_EQ(printed(), "");
  // ESC after a line: the page is ejected without the effectiveness line.
  clear_printer();
  EXPECT_EQ(run_report([&] {
              test_pc_type_ahead(27, 1);
              return print_signal_review(analysis_day, 1, "100", made_entries(3));
            }).status,
            1);
  // Five header lines, one entry and the form feed. The blank line and the effectiveness that
  // close a full print are left out.
  EXPECT_EQ(lines().size(), 5u + 1 + 1);
  EXPECT_EQ(lines().back(), "\f");
}

TEST_F(SignalReviewTest, ViewerOfSixteenOrFewerAndOfPages) {
  start_up();
  // Lists the entries on the computing screen first, as the pass does, because the viewer goes on
  // from that screen when everything fits on it.
  auto view = [&](const std::vector<ReviewEntry>& entries, int16_t confirmed,
                  const std::string& keys) {
    return run_report(
        [&] {
          ReviewComputingScreen screen;
          for (const ReviewEntry& e : entries) {
            screen.entry_listed(e, false);
            screen.row_done();
          }
          // A null pointer stands for no confirmed signals; the viewer gets the count itself and
          // decides by it.
          screen.effectiveness_shown(confirmed > 0 ? "67" : nullptr);
          show_review_pages(analysis_day, static_cast<int16_t>(entries.size()), confirmed, "67",
                            entries);
          return int16_t{0};
        },
        keys);
  };
  const std::vector<ReviewEntry> few = made_entries(3);
  ASSERT_EQ(view(few, 0, "").status, 3);
  // Prompts are compared to the last character: this one has no final period, while the question
  // after the pass has one.
  EXPECT_EQ(prompt(), "Press P key to print or ESC key to exit signal review");
  // The effectiveness line written again, "None" at column 75 on a blank row.
  EXPECT_EQ(screen_text(9, 2, 77),
            line_of({{0, "Confirmed signal effectiveness"}, {73, "None"}}).substr(0, 77));
  // With a single page PgDn does nothing, like any other unused key.
  EXPECT_EQ(view(few, 0, "x <PgDn> <Esc>").status, 0);
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(view(few, 0, "P").status, 0);
  // Five header lines, three entries, the blank line with the effectiveness line, and the form
  // feed.
  EXPECT_EQ(lines().size(), 5u + 3 + 2 + 1);

  const std::vector<ReviewEntry> many = made_entries(40);
  ASSERT_EQ(view(many, 3, "").status, 3);
  EXPECT_EQ(prompt(), "Press PgDn key to go to next page, P key to print, or ESC key to exit.");
  EXPECT_EQ(screen_text(5, 2, 4), "R001");
  // Sixteen entries fill rows 5 to 20, so 40 entries make pages of 16, 16 and 8.
  EXPECT_EQ(screen_text(20, 2, 4), "R016");
  EXPECT_EQ(screen_text(21, 2, 4), "    ");
  ASSERT_EQ(view(many, 3, "<PgDn>").status, 3);
  EXPECT_EQ(screen_text(5, 2, 4), "R017");
  EXPECT_EQ(prompt(),
            "Press PgDn key to go to next page, PgUp to go to previous page, or P to print.");
  // The third PgDn is one more than there are pages and leaves the last page in place.
  ASSERT_EQ(view(many, 3, "<PgDn> <PgDn> <PgDn>").status, 3);
  EXPECT_EQ(screen_text(5, 2, 4), "R033");
  EXPECT_EQ(screen_text(12, 2, 4), "R040");
  EXPECT_EQ(screen_text(14, 2, 30), "Confirmed signal effectiveness");  // 8 + 6
  EXPECT_EQ(screen_text(14, 75, 2), "67");
  EXPECT_EQ(prompt(), "Press PgUp key to go to previous page,P key to print, or ESC key to exit.");
  ASSERT_EQ(view(many, 3, "<PgDn> <PgDn> <PgUp> <PgUp>").status, 3);
  // Two steps back from page 3 reach page 1, where the first prompt returns.
  EXPECT_EQ(screen_text(5, 2, 4), "R001");
  EXPECT_EQ(prompt(), "Press PgDn key to go to next page, P key to print, or ESC key to exit.");
}

TEST_F(SignalReviewTest, TheQuestionAfterThePassAndEsc) {
  for (int i = 1; i <= 19; ++i) {
    char ticker[8];
    std::snprintf(ticker, sizeof ticker, "S%02d", i);
    // The chosen ratings are empty and the reports below do not use them; just the flat prices
    // matter.
    add_reviewed(ticker, {}, flat);
  }
  start_up();
  // Real ratings of flat prices have no strong day: no entries, so the
  // short question, and printing prints nothing.
  EXPECT_EQ(run_report([] { return signal_review_report(1); }).status, 3);
  EXPECT_EQ(prompt(), "Press P key to print or ESC key to exit signal review.");
  EXPECT_EQ(run_report([] { return signal_review_report(1); }, "P").status, 0);
  EXPECT_EQ(printed(), "");
  // ESC during the pass gives 1, while ESC at the viewer's prompt above gave 0.
  EXPECT_EQ(run_report([] { return signal_review_report(1); }, "~<Esc>").status, 1);
  // With 0 the report asks nothing: it ends without a key, where the same call with 1 was left
  // waiting.
  EXPECT_EQ(run_report([] { return signal_review_report(0); }).status, 0);
}

}  // namespace
