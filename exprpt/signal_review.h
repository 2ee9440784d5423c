// The Signal Review, from one pass over the security list: for every active
// stock the oldest day of the last ten whose expert rating became strong
// starts a signal, which is followed until a turn of the average spread
// confirms it; the entry shows what the signal would have gained up to the
// latest close. The report closes with the confirmed signal effectiveness,
// the share of confirmed signals that did not lose. The output stage prints
// or shows it (exprpt/review_pages.h).
#pragma once

#include <cstdint>
#include <vector>

#include "exprpt/security_walk.h"
#include "exprpt/signals.h"

struct ReviewEntry {
  char ticker[9] = "";
  char signal_text[5] = "";  // "UP" or "DOWN"
  char er_text[8] = "";
  char signal_date[7] = "";  // review_date_text of the signal day
  char signal_price[16] = "";
  char confirmation_date[7] = "";  // empty when not confirmed
  char confirmation_price[16] = "";
  char current_price[16] = "";
  // "-" or a blank, then the whole gain in percent, however many digits;
  // empty when the reference price reads as 0.
  char gain_text[24] = "";
  // The closes the price texts write, and the gain before it was rounded
  // (when gain_text is not empty).
  float signal_close = 0, confirmation_close = 0, current_close = 0;
  int16_t signal_day = 0, confirmation_day = 0;  // day numbers; 0: not confirmed
  double change = 0;
};

struct ReviewRun {
  int16_t count = 0;
  int16_t confirmed = 0;
  int16_t effective = 0;            // confirmed with a gain of 0 or more
  char effectiveness_text[8] = "";  // empty when nothing was confirmed
};

// Program-wide, reset at the start of every pass and freed at the end of the
// report; entries in security-list order.
extern std::vector<ReviewEntry> review_entries;
extern ReviewRun review_run;

// What the pass shows: each active stock as it is reached, a report date
// that changed, the entry of a signal, the end of each stock's row and at the
// end the effectiveness (nullptr for "None").
class ReviewPassProgress : public PassProgress {
 public:
  virtual void security_shown(const char* /*ticker*/) {}
  virtual void report_date_changed(int16_t /*report_date*/) {}
  virtual void entry_listed(const ReviewEntry&, bool /*confirmed*/) {}
  virtual void row_done() {}
  virtual void effectiveness_shown(const char* /*percentage*/) {}
};

// ask_output 1 asks for printer or screen; 0 prints at once. 1 when the
// user stopped it, else 0.
int16_t signal_review_report(int16_t ask_output);

// The pass over the open security list into review_entries and review_run.
// true when the progress stopped it.
bool signal_review_pass(ReviewPassProgress& progress, const DayRater& rater = rules_rater);

void free_review_entries();

// The signal of the loaded security over the last n day offsets: the oldest
// day with a strong rating starts it (up when the upside rating is strong),
// a turn in its direction confirms it, and until then a day on which the
// other rating reaches the best flips it to that day. Days are day offsets;
// confirmation_day is 0 when not confirmed. Computes both indicator stages
// first.
void review_signal(int16_t n, Signal& signal, int16_t& er, int16_t& signal_day,
                   int16_t& confirmation_day, const RatingsOfDay& ratings);

// The value of a price text ("169 3/8", "12", "1/2", "106.10"). error 0 when
// understood, 2 for a zero denominator, 3 for a fraction above 1, 4 for other
// malformed text; the value is then 0. With decimal_prices set the text is
// read as a decimal number.
double parse_price_text(const char* text, int16_t& error);

// Month and day of a day number, "Mar 5"; empty when it has no such form.
// requires: room for 7 characters.
void review_date_text(int16_t day, char* text);

// The gain from the reference price to the current one in whole percent,
// rounded half away from zero and negated for a down signal; false when the
// reference reads as 0 (no gain). `unrounded`, when given, gets it before rounding.
bool review_gain(const char* current_price, const char* reference_price, Signal signal,
                 double& gain, double* unrounded = nullptr);
// "-" and the absolute value of a negative gain, else a blank and the value.
// requires: room for 24 characters.
void gain_text(double gain, char* text);
