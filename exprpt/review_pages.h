// The screens and printed pages of the signal review: the computing screen,
// the printed review with its page headers and the viewer.
#pragma once

#include <cstdint>
#include <vector>

#include "exprpt/report_pages.h"
#include "exprpt/signal_review.h"

inline constexpr char review_prompt[] = "Press P key to print or ESC key to exit signal review.";
// The viewer's prompt when the computing screen holds every entry: no full
// stop.
inline constexpr char review_viewer_prompt[] =
    "Press P key to print or ESC key to exit signal review";

// Title line "ZEL Tradevisory", a frame over rows 1 to 23 titled " Signal
// Review ", the report date on row 2, the column head on row 3; each active
// stock's ticker on the current row, its entry when it has a signal (the row
// then advancing and scrolling past row 22) and at the end the effectiveness
// line. ESC stops.
class ReviewComputingScreen : public ReviewPassProgress {
 public:
  ReviewComputingScreen();
  void security_shown(const char* ticker) override;
  void report_date_changed(int16_t report_date) override;
  void entry_listed(const ReviewEntry& entry, bool confirmed) override;
  void row_done() override;
  void effectiveness_shown(const char* percentage) override;
  bool stop_requested() override;

 private:
  ScrollingRows rows_;
};

// Prints the entries, 55 to a page under their headers, then the
// effectiveness line, with the printer check and reset first. Nothing for
// no entries (0). 1 when the check was given up or ESC stopped it, else 0.
int16_t print_signal_review(int16_t report_date, int16_t confirmed_count,
                            const char* effectiveness_text,
                            const std::vector<ReviewEntry>& entries);
void print_review_header(int16_t report_date, int page);

// The viewer on the computing screen: up to 16 entries as they stand, more
// in pages of 16 with the effectiveness line under the last; PgDn, PgUp, 'P'
// prints, ESC leaves. Nothing for no entries.
void show_review_pages(int16_t report_date, int16_t count, int16_t confirmed_count,
                       const char* effectiveness_text, const std::vector<ReviewEntry>& entries);
// Clears the entry area and writes up to 16 entries from `first` on.
void draw_review_page(const std::vector<ReviewEntry>& entries, size_t first);
