/*
 * Finds the recent strong signal of each rated stock, works out what it would have gained, and
 * prints or shows the result. signal_review_report opens the list, runs signal_review_pass and
 * hands the program-wide tables to output_stage. The pass loads one security at a time into the
 * shared price window; review_signal finds day offsets in it, and fill_entry turns them into days,
 * closes and texts before the next load. Gains are computed from the price texts, so they follow
 * the prices as written.
 */
#include "exprpt/signal_review.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/indicators.h"
#include "engine/price_history.h"
#include "engine/price_window.h"
#include "engine/security_rating.h"
#include "exprpt/report_pages.h"
#include "exprpt/review_pages.h"
#include "lib/dates.h"
#include "lib/number_text.h"
#include "lib/truncate.h"

std::vector<ReviewEntry> review_entries;
ReviewRun review_run;

namespace {

// The parse states of a price text.
enum PriceState { whole_number = 1, after_blank, after_slash, after_point, stopped };

// Requires the price window to hold this ticker still, and a real signal: anything but up is
// written as "DOWN".
void fill_entry(ReviewEntry& entry, const char* ticker, Signal signal, int16_t er,
                int16_t signal_day, int16_t confirmation_day) {
  auto slot = [](int16_t d) { return d + PriceWindow::first_offset_slot; };
  std::snprintf(entry.ticker, sizeof entry.ticker, "%s", ticker);
  std::snprintf(entry.signal_text, sizeof entry.signal_text, "%s",
                signal == up_signal ? "UP" : "DOWN");
  std::snprintf(entry.er_text, sizeof entry.er_text, "%d", er);
  review_date_text(price_window.day[slot(signal_day)], entry.signal_date);
  entry.signal_day = price_window.day[slot(signal_day)];
  entry.signal_close = price_window.close[slot(signal_day)];
  format_price(entry.signal_close, entry.signal_price);
  // Offset 0 stands for not confirmed; the confirmation fields then keep their empty defaults.
  if (confirmation_day > 0) {
    review_date_text(price_window.day[slot(confirmation_day)], entry.confirmation_date);
    entry.confirmation_day = price_window.day[slot(confirmation_day)];
    entry.confirmation_close = price_window.close[slot(confirmation_day)];
    format_price(entry.confirmation_close, entry.confirmation_price);
  }
  entry.current_close = price_window.close[PriceWindow::slots - 1];
  format_price(entry.current_close, entry.current_price);
}

// The result of printing is passed on, so a print that was given up makes the report return 1;
// showing and leaving give 0.
int16_t output_stage(int16_t ask_output) {
  const ReviewRun& run = review_run;
  if (ask_output == 0)
    return print_signal_review(report_date, run.confirmed, run.effectiveness_text, review_entries);
  const char* prompt = run.count > 18 ? print_or_show_prompt : review_prompt;
  switch (ask_print_or_show(prompt)) {
    case OutputChoice::print:
      return print_signal_review(report_date, run.confirmed, run.effectiveness_text,
                                 review_entries);
    case OutputChoice::show:
      show_review_pages(report_date, run.count, run.confirmed, run.effectiveness_text,
                        review_entries);
      return 0;
    case OutputChoice::leave:
      return 0;
  }
  return 0;
}

}  // namespace

// Digits gather in `running`, which moves to `whole` at the first blank and to `numerator` at a
// slash. "169 3/8" ends with whole 169, numerator 3 and running 8, which gives 169.375.
double parse_price_text(const char* text, int16_t& error) {
  error = 0;
  if (decimal_prices != 0) return std::strtod(text, nullptr);
  int state = whole_number;
  double running = 0, whole = 0, numerator = 0, place = 1;
  for (const char* c = text; *c != '\0' && state != stopped; ++c) {
    if (*c == ' ') {
      if (state == whole_number) {
        whole = running;
        running = 0;
        state = after_blank;
      }
    } else if (*c == '/') {
      if (state == after_point) {
        state = stopped;
      } else {
        numerator = running;
        running = 0;
        state = after_slash;
      }
    } else if (*c == '.') {
      // A point is accepted only straight after the whole digits; a second one, as in "1.2.3", or
      // one within a fraction ends in error 4.
      state = state == whole_number ? after_point : stopped;
    } else if (*c >= '0' && *c <= '9') {
      const int digit = *c - '0';
      if (state == after_point) {
        // Each decimal weighs a tenth of the one before: "106.10" adds 1/10, then 0/100.
        place *= 10;
        running += digit / place;
      } else {
        running = running * 10 + digit;
      }
    }
  }
  switch (state) {
    case whole_number:
    case after_point:
      return running;
    case after_blank:
      return whole;
    case after_slash:
      // Also met when no digit follows the slash, as in "3/".
      if (running == 0) {
        error = 2;
        return 0;
      }
      // 8/8 still passes and adds 1; 9/8 does not.
      if (numerator / running > 1) {
        error = 3;
        return 0;
      }
      return whole + numerator / running;
    default:
      error = 4;
      return 0;
  }
}

void review_date_text(int16_t day, char* text) {
  // Set first, so that a formatted date without a comma leaves the text empty.
  text[0] = '\0';
  int16_t year = 0, month = 0, day_of_month = 0;
  parse_mdy_date(day_to_text(day), year, month, day_of_month);
  char formatted[32] = "";
  format_date(formatted, year, month, day_of_month, 8);
  const char* comma = std::strchr(formatted, ',');
  if (comma == nullptr) return;
  std::snprintf(text, 7, "%.*s", static_cast<int>(comma - formatted), formatted);
}

bool review_gain(const char* current_price, const char* reference_price, Signal signal,
                 double& gain, double* unrounded) {
  int16_t error = 0;
  const double current = parse_price_text(current_price, error);
  const double reference = parse_price_text(reference_price, error);
  // Guards the division; a malformed reference reads as 0 too and ends here.
  if (reference == 0) return false;
  double change = (current / reference - 1.0) * 100.0;
  if (signal == down_signal) change = -change;
  if (unrounded != nullptr) *unrounded = change;
  // Moving half a unit away from zero before cutting turns 2.5 into 3 and -2.5 into -3. A change
  // of -0.3 becomes -0.8 and is cut to a negative zero, which compares as 0.
  gain = change < 0 ? std::trunc(change - 0.5) : std::trunc(change + 0.5);
  return true;
}

// fabs drops the sign of a negative zero, which is not below 0 and so gets the blank.
void gain_text(double gain, char* text) {
  std::snprintf(text, 24, "%s%.0f", gain < 0 ? "-" : " ", std::fabs(gain));
}

void review_signal(int16_t n, Signal& signal, int16_t& er, int16_t& signal_day,
                   int16_t& confirmation_day, const RatingsOfDay& ratings) {
  compute_indicators(0);
  signal = no_signal;
  signal_day = 0;
  confirmation_day = 0;
  float best = 0;
  // With 250 days and n = 10 the search starts at offset 240; an n of 0 or less looks at no day.
  // The first strong day sets the signal and so ends the search.
  for (int d = std::max(0, series_days - n); d < series_days && signal == no_signal; ++d) {
    const DayRatings first = ratings(static_cast<int16_t>(d));
    if (!(first.upside > strong_rating || first.downside > strong_rating)) continue;
    signal_day = static_cast<int16_t>(d);
    // When both ratings are strong, up wins.
    signal = first.upside > strong_rating ? up_signal : down_signal;
    best = signal == up_signal ? first.upside : first.downside;
    // Follow the signal until a turn confirms it; the day after the
    // confirmation may still flip it.
    for (int day = d;;) {
      Signal turn = no_signal;
      int16_t turn_day = 0;
      // A window of 1 tests this day alone, so an older turn cannot confirm the signal.
      detect_turn(static_cast<int16_t>(day), turn, 1, turn_day);
      if (turn == signal) confirmation_day = static_cast<int16_t>(day);
      if (++day >= series_days) break;
      const DayRatings next = ratings(static_cast<int16_t>(day));
      // `best` is the rating that started or last flipped the signal; later days of the same
      // direction do not raise it. An up signal begun at 0.98 flips at a downside of 0.98 even if
      // its upside has since reached 0.99.
      if (signal == up_signal && next.downside >= best) {
        signal = down_signal;
        best = next.downside;
        signal_day = static_cast<int16_t>(day);
      }
      // Runs after the test above, so a day whose two ratings are equal and reach the best flips
      // an up signal down and straight back up, and becomes its signal day.
      if (signal == down_signal && next.upside >= best) {
        signal = up_signal;
        best = next.upside;
        signal_day = static_cast<int16_t>(day);
      }
      if (confirmation_day > 0) break;
    }
  }
  er = er_of(best);
}

// Swapping with an empty vector gives the memory back, which clear() need not do.
void free_review_entries() { std::vector<ReviewEntry>().swap(review_entries); }

// Requires the security list to be open. When stopped, the entries found so far stay in the tables
// and the effectiveness text stays empty.
bool signal_review_pass(ReviewPassProgress& progress, const DayRater& rater) {
  free_review_entries();
  review_run = ReviewRun{};
  report_date = report_date_start;
  bool have_date = false;
  const bool stopped = walk_security_list(progress, [&](const char* ticker,
                                                        const SecurityRecord& record) {
    if (!is_rated(record)) return;
    progress.security_shown(ticker);
    int16_t first_day = 0, last_used_day = 0;
    char name[price_name_size];
    if (load_price_history(ticker, first_day, last_used_day, name) != price_history_loaded) {
      // security_shown has begun the row, so it is ended even when no prices load.
      progress.row_done();
      return;
    }
    // The flag lets the first loaded security set the date even if its day lies below
    // report_date_start.
    if (!have_date || last_used_day > report_date) {
      report_date = last_used_day;
      have_date = true;
      progress.report_date_changed(report_date);
    }
    Signal signal = no_signal;
    int16_t er = 0, signal_day = 0, confirmation_day = 0;
    review_signal(lookback_days(first_day, last_used_day), signal, er, signal_day, confirmation_day,
                  [&](int16_t d) { return rater(ticker, d); });
    if (signal != no_signal) {
      ReviewEntry entry;
      fill_entry(entry, ticker, signal, er, signal_day, confirmation_day);
      ++review_run.count;
      const bool confirmed = confirmation_day > 0;
      if (confirmed) ++review_run.confirmed;
      double gain = 0;
      // A confirmed signal is measured from its confirmation price, any other from its signal
      // price.
      if (review_gain(entry.current_price,
                      confirmed ? entry.confirmation_price : entry.signal_price, signal, gain,
                      &entry.change)) {
        gain_text(gain, entry.gain_text);
        // The rounded gain decides, so a confirmed signal that lost 0.3 percent still counts as
        // effective.
        if (confirmed && gain >= 0) ++review_run.effective;
      }
      review_entries.push_back(entry);
      progress.entry_listed(entry, confirmed);
    }
    progress.row_done();
  });
  if (stopped) return true;
  if (review_run.confirmed > 0) {
    // 2 effective of 3 confirmed give 66.67 + 0.5, cut to 67. The cast keeps the division from
    // being done in integers.
    const int percentage = truncate_to_int16(
        static_cast<double>(review_run.effective) / review_run.confirmed * 100.0 + 0.5);
    std::snprintf(review_run.effectiveness_text, sizeof review_run.effectiveness_text, "%d",
                  percentage);
  }
  progress.effectiveness_shown(review_run.confirmed > 0 ? review_run.effectiveness_text : nullptr);
  return false;
}

// The output stage reads the program-wide entries by reference, so they are freed only after it
// has returned.
int16_t signal_review_report(int16_t ask_output) {
  return with_hidden_cursor([&] {
    ReviewComputingScreen screen;
    OpenSecurityList list;
    const int16_t result = signal_review_pass(screen) ? int16_t{1} : output_stage(ask_output);
    list.close();
    free_review_entries();
    return result;
  });
}
