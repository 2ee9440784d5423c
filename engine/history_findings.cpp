/*
 * Judges the rated securities by the window each one loads and words the result as one sentence.
 * find_history_findings needs the security list open; it loads one history after another into the
 * shared price_window and reduces each to its facts before the next load overwrites it.
 * history_findings_line then works on the finished findings alone.
 */
#include "engine/history_findings.h"

#include <algorithm>

#include "engine/price_history.h"
#include "engine/security.h"
#include "engine/security_rating.h"
#include "engine/trading_days.h"

namespace {

constexpr int no_trading_code = 5;  // day_code 5 and above: no trading

std::string counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Trading days (weekdays that are not holidays of system_parameters) after
// `from` up to and including `to`.
int trading_days_between(int16_t from, int16_t to) {
  // From day 100 to day 103 the loop looks at 101, 102 and 103. When `to` is not after `from` the
  // result is 0.
  int days = 0;
  for (int day = from + 1; day <= to; ++day) days += day_code(day) < no_trading_code;
  return days;
}

}  // namespace

WindowFacts window_facts(const PriceWindow& window) {
  WindowFacts facts;
  facts.trading_days = static_cast<int16_t>(
      std::count_if(window.close.begin(), window.close.end(), [](float c) { return c > 0; }));
  // Only slot 0 decides; a slot without a close further on lowers trading_days but leaves the
  // window full.
  facts.full = window.close[0] > 0;
  constexpr int latest = PriceWindow::slots - 1;
  facts.last_day = window.close[latest] > 0 ? window.day[latest] : 0;
  return facts;
}

std::optional<WindowFacts> loaded_window_facts(const char* ticker) {
  int16_t first_day = 0, last_used_day = 0;
  char name[price_name_size] = "";
  if (load_price_history(ticker, first_day, last_used_day, name) != price_history_loaded)
    return std::nullopt;
  return window_facts(price_window);
}

HistoryFindings find_history_findings() {
  HistoryFindings findings;
  struct Loaded {
    std::string ticker;
    int16_t last_day;
  };
  std::vector<Loaded> loaded;
  char key[security_key_size] = "";
  SecurityRecord record{};
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record)) {
    if (!is_rated(record)) continue;
    std::optional<WindowFacts> loaded_facts = loaded_window_facts(key);
    // A security that does not load appears in neither list and has no say in latest_day.
    if (!loaded_facts) continue;
    const WindowFacts& facts = *loaded_facts;
    if (!facts.full) findings.short_histories.push_back(key);
    loaded.push_back({key, facts.last_day});
    findings.latest_day = std::max(findings.latest_day, facts.last_day);
  }
  // Staleness needs a second pass, as latest_day is final only once every window has been seen. A
  // last_day of 0 (no close in the latest slot) is stale as soon as another security has a later
  // day, and its delay counts from day 1.
  for (const Loaded& security : loaded) {
    if (security.last_day >= findings.latest_day) continue;
    findings.stale.push_back({security.ticker, security.last_day,
                              trading_days_between(security.last_day, findings.latest_day)});
  }
  return findings;
}

std::string history_findings_line(const HistoryFindings& findings) {
  size_t shorts = findings.short_histories.size(), stale = findings.stale.size();
  if (shorts == 0 && stale == 0) return "";
  std::string line;
  if (shorts > 0) {
    line = counted(shorts, "rated security has a short history", "rated securities have short histories");
  }
  if (stale > 0) {
    int behind = 0;
    // The line gives the largest delay only: 2, 7 and 3 days become 7. Singular or plural "day"
    // follows this delay, not the number of stale securities.
    for (const StaleSecurity& s : findings.stale) behind = std::max(behind, s.trading_days_behind);
    std::string days = counted(behind, "trading day", "trading days") + " out of date";
    if (shorts > 0) {
      // "up to" appears from two stale securities on, since a single one has an exact delay.
      line += " and " + std::string(stale == 1 ? "1 is " : std::to_string(stale) + " are up to ") + days;
    } else {
      line = stale == 1 ? "1 rated security is " + days
                        : std::to_string(stale) + " rated securities are up to " + days;
    }
  }
  return line + "; `zeldata check` names them";
}
