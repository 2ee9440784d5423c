/*
 * Rates one security in a fixed order: load the price window, compute the indicators from it, then
 * evaluate the rules for the latest day. A failed load ends the work early with its result code
 * kept.
 */
#include "engine/security_rating.h"

#include "engine/price_history.h"

bool is_rated(const SecurityRecord& record) {
  return record.status[0] == 'A' &&
         (record.security_type[0] == 'S' || record.security_type[0] == 'P');
}

SecurityRating rate_security(const char* ticker, const SecurityRecord& record) {
  if (!is_rated(record)) return {};
  return rate_ticker(ticker);
}

SecurityRating rate_ticker(const char* ticker) {
  SecurityRating r;
  r.load_result = load_price_history(ticker, r.first_day, r.last_used_day, r.name);
  if (r.load_result != price_history_loaded) {
    r.outcome = RatingOutcome::no_prices;
    return r;
  }
  r.outcome = RatingOutcome::rated;
  // Must follow a successful load and precede evaluate_rules; otherwise the ratings would rest on
  // another security's data.
  compute_indicators(0);
  evaluate_rules(latest_day_offset, r.upside_rating, r.neutral_rating, r.downside_rating,
                 r.rule_ids);
  return r;
}
