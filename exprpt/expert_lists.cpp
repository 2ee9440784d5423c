/*
 * Rates the stocks of the security list in one walk, ranking each at once, then sends the finished
 * lists to printer or screen. The pass clears the shared ranking table, rates a stock and hands
 * its scaled ratings to record_security, which widens the column ranges and offers the stock to
 * the lists it qualifies for. The output stage reads the same table, ranges and report_date, so it
 * must follow the pass.
 */
#include "exprpt/expert_lists.h"

#include <algorithm>
#include <cstring>

#include "engine/indicators.h"
#include "engine/security_rating.h"
#include "exprpt/expert_pages.h"
#include "exprpt/ranking.h"
#include "exprpt/report_pages.h"

namespace {

// The lists of the Expert Analysis.
enum ExpertList : int16_t {
  upside_list = 1,
  price_change_list,
  accumulation_list,
  special_interest_list,
  downside_list,
  distribution_list,
  dow_jones_upside_list,
  dow_jones_downside_list,
};

// A stock that does not make the list gets slot -1 and leaves no row; otherwise `value` decides
// its place while `er` is what the row shows.
void rank(int16_t list, int16_t n, float value, int16_t sign, int16_t d, float er,
          const char* ticker) {
  const int16_t slot = rank_insert(list, n, value, sign);
  if (slot >= 0) fill_row(slot, d, er, ticker);
}

int16_t print_rating_report(int16_t long_list) {
  return long_list != 0 ? print_long_expert_list(report_date) : print_expert_analysis(report_date);
}

int16_t output_stage(int16_t long_list, int16_t ask_output) {
  if (ask_output == 0) return print_rating_report(long_list);
  switch (ask_print_or_show(print_or_show_prompt)) {
    case OutputChoice::print:
      return print_rating_report(long_list);
    case OutputChoice::show:
      show_rating_pages(report_date, long_list);
      return 0;
    case OutputChoice::leave:
      return 0;
  }
  return 0;
}

}  // namespace

void record_security(int16_t long_list, int16_t d, float up_er, float down_er, const char* ticker,
                     const char* group) {
  const PriceChanges changes = price_changes(d);
  const float accumulation = indicators.volume_accumulation[d];
  // The ranges take in each rated stock, listed or not, because rows are scaled only when written,
  // after the whole pass.
  note_range(change_20_column, changes.change_20);
  note_range(change_125_column, changes.change_125);
  note_range(volume_balance_column, indicators.volume_balance[d]);
  note_range(volume_accumulation_column, accumulation);

  if (long_list != 0) {
    rank(1, long_list_length, up_er, +1, d, up_er, ticker);
    rank(2, long_list_length, down_er, +1, d, down_er, ticker);
    return;
  }
  const int16_t n = expert_list_length;
  rank(upside_list, n, up_er, +1, d, up_er, ticker);
  rank(price_change_list, n, changes.change_20, +1, d, up_er, ticker);
  rank(accumulation_list, n, accumulation, +1, d, up_er, ticker);
  if (std::strcmp(group, "SP") == 0) rank(special_interest_list, n, up_er, +1, d, up_er, ticker);
  rank(downside_list, n, down_er, +1, d, down_er, ticker);
  // Sign -1 puts the lowest accumulation first: -40 ranks as 40, ahead of -10 as 10.
  rank(distribution_list, n, accumulation, -1, d, down_er, ticker);
  if (std::strcmp(group, "DJ") == 0) {
    rank(dow_jones_upside_list, n, up_er, +1, d, up_er, ticker);
    rank(dow_jones_downside_list, n, down_er, +1, d, down_er, ticker);
  }
}

bool expert_rating_pass(int16_t long_list, ExpertPassProgress& progress) {
  reset_rankings();
  report_date = report_date_start;
  return walk_security_list(progress, [&](const char* ticker, const SecurityRecord& record) {
    if (!is_rated(record)) return;
    progress.security_shown(record);
    const SecurityRating rating = rate_security(ticker, record);
    if (rating.outcome != RatingOutcome::rated) return;
    const float u = rating.upside_rating;
    const float d = rating.downside_rating;
    progress.ratings_shown(u, d);
    // The added 0.5 makes the later truncation round: a rating of 0.736 becomes 74.1 and shows as
    // 74.
    const float up_er = static_cast<float>(static_cast<double>(u) * 100.0 + 0.5);
    const float down_er = static_cast<float>(static_cast<double>(d) * 100.0 + 0.5);
    record_security(long_list, latest_day_offset, up_er, down_er, ticker, record.group);
    report_date = std::max(report_date, rating.last_used_day);
  });
}

int16_t expert_rating_report(int16_t long_list, int16_t ask_output) {
  return with_hidden_cursor([&] {
    ExpertComputingScreen screen(long_list != 0);
    OpenSecurityList list;
    // A stopped pass skips the output and returns 1. The list stays open through the output stage
    // because each written row looks up its op and name there.
    return expert_rating_pass(long_list, screen) ? int16_t{1} : output_stage(long_list, ask_output);
  });
}
