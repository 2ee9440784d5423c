// The step every rating report takes for each security of the list: decide
// whether it is rated, load its window for analysis_date, compute its
// indicators and evaluate the rules for the latest day. Afterwards
// price_window and indicators hold the security, so a report can read any
// day of it; how a report scales the ratings (its ER) is its own.
#pragma once

#include <cstdint>

#include "engine/indicators.h"
#include "engine/price_file.h"
#include "engine/rules.h"
#include "engine/security.h"

// Day offset of the latest trading day of the window.
constexpr int16_t latest_day_offset = series_days - 1;  // 165
// Room for a price file's security name and its terminator.
constexpr int price_name_size = price_name_width + 1;

// The reports rate active stocks only: status "A", type "S" or "P".
bool is_rated(const SecurityRecord& record);

enum class RatingOutcome {
  not_rated,  // not an active stock; nothing was loaded
  no_prices,  // its price history did not load (load_result says why)
  rated,
};

struct SecurityRating {
  RatingOutcome outcome = RatingOutcome::not_rated;
  int16_t load_result = 0;  // load_price_history's result, when it ran
  // Set once loaded: the file's first day, the last day used and the name
  // in the price file's header.
  int16_t first_day = 0;
  int16_t last_used_day = 0;
  char name[price_name_size] = "";
  // The ratings of the latest day and the rules that gave them.
  float upside_rating = 0;
  float neutral_rating = 0;
  float downside_rating = 0;
  RuleIds rule_ids{};
};

// Rates `ticker` (the index key) with its record: not_rated unless the
// record is rated, else as rate_ticker.
SecurityRating rate_security(const char* ticker, const SecurityRecord& record);

// Loads, computes both indicator stages and evaluates the latest day,
// whatever the security's record says.
SecurityRating rate_ticker(const char* ticker);
