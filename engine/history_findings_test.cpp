/*
 * Compares the report line with literal sentences, and the window facts with a window filled in
 * steps. Both tests build their input in memory, so no price history or security list is loaded.
 */
#include "engine/history_findings.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryFindings, OneLineForTheReportsUser) {
  // Ticker "T" and day 100 are fillers: the line depends only on the two list sizes and the
  // delays.
  auto findings = [](int shorts, std::vector<int> behind) {
    HistoryFindings f;
    for (int i = 0; i < shorts; ++i) f.short_histories.push_back("S" + std::to_string(i));
    for (int days : behind) f.stale.push_back({"T", 100, days});
    return f;
  };
  struct Case {
    HistoryFindings findings;
    const char* line;
  };
  // The largest delay, 7, stands between 2 and 3, so picking the first or last entry would fail.
  const Case cases[] = {
      {findings(0, {}), ""},
      {findings(1, {}), "1 rated security has a short history; `zeldata check` names them"},
      {findings(3, {5}),
       "3 rated securities have short histories and 1 is 5 trading days out of date; `zeldata check` "
       "names them"},
      {findings(2, {1, 4}),
       "2 rated securities have short histories and 2 are up to 4 trading days out of date; "
       "`zeldata check` names them"},
      {findings(0, {1}), "1 rated security is 1 trading day out of date; `zeldata check` names them"},
      {findings(0, {2, 7, 3}),
       "3 rated securities are up to 7 trading days out of date; `zeldata check` names them"},
  };
  for (const Case& c : cases) EXPECT_EQ(history_findings_line(c.findings), c.line);
}

TEST(HistoryFindings, WindowFactsCountTheSlotsWithACloseAndTheLatestDay) {
  PriceWindow window;
  // Days without closes: last_day must stay 0 although slot 345 has a day.
  for (int s = 0; s < PriceWindow::slots; ++s) window.day[s] = static_cast<int16_t>(1000 + s);
  EXPECT_EQ(window_facts(window).trading_days, 0);
  EXPECT_FALSE(window_facts(window).full);
  EXPECT_EQ(window_facts(window).last_day, 0);
  // Slots 300 to 345 make 46 closes, and slot 345 holds day 1000 + 345 = 1345. Slot 0 is still
  // empty, so the window is not full.
  for (int s = 300; s < PriceWindow::slots; ++s) window.close[s] = 10;
  WindowFacts facts = window_facts(window);
  EXPECT_EQ(facts.trading_days, 46);
  EXPECT_FALSE(facts.full);
  EXPECT_EQ(facts.last_day, 1345);
  window.close.fill(10);
  EXPECT_TRUE(window_facts(window).full);
  EXPECT_EQ(window_facts(window).trading_days, 346);
}

}  // namespace
