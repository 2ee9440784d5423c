// What the windows of the rated securities say about the histories behind
// their ratings. The rules need a whole window (346 trading days): a
// security whose window is not full (slot 0 without a close, a short
// history) is rated on zeros, and one whose latest day lies before the
// latest day of the others (a stale security, whose download failed) is
// rated on an old day. The reports rate both as they are; the tools say so.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/price_window.h"

struct WindowFacts {
  int16_t trading_days = 0;  // slots holding a close
  bool full = false;         // slot 0 holds a close
  int16_t last_day = 0;      // the day of slot 345, 0 when it holds no close
};

WindowFacts window_facts(const PriceWindow& window);

// Loads the window of `ticker` (the index key) for analysis_date and gives
// its facts; nothing when the price history does not load.
std::optional<WindowFacts> loaded_window_facts(const char* ticker);

struct StaleSecurity {
  std::string ticker;
  int16_t last_day = 0;
  int trading_days_behind = 0;  // trading days after its last day up to the latest
};

struct HistoryFindings {
  int16_t latest_day = 0;                // the latest last day among them
  std::vector<std::string> short_histories;
  std::vector<StaleSecurity> stale;
};

// Loads the window of every rated security of the open security list for
// analysis_date, in list order (price_window is left holding the last).
HistoryFindings find_history_findings();

// One line for a report's user, "" when nothing is short or stale: "3 rated
// securities have short histories and 1 is 5 trading days out of date;
// `zeldata check` names them".
std::string history_findings_line(const HistoryFindings& findings);
