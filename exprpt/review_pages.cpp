/*
 * Draws the signal review while it is computed, prints it and shows it in pages. During the pass
 * ReviewComputingScreen works on one current row: a ticker stands there until row_done() blanks it
 * or its entry is listed and the row advances. Afterwards the printed report and the viewer read
 * the finished entries, and one template places the fields for both, with a column table for each.
 * The viewer relies on the computing screen still being displayed when the entries fit on one
 * screen.
 */
#include "exprpt/review_pages.h"

#include <algorithm>
#include <cstdio>

#include "lib/dates.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/windows.h"

namespace {

constexpr int16_t first_entry_row = 5;
// 16 entries fill rows 5 to 20, row 21 stays empty and the effectiveness line takes row 22, the
// last one inside the frame.
constexpr int entries_per_screen = 16;
constexpr int print_lines_per_page = 55;
constexpr int16_t last_inner_column = 78;
const char effectiveness_label[] = "Confirmed signal effectiveness";

struct EntryColumns {
  int16_t ticker, signal, er, signal_date, signal_price, confirmation_date, confirmation_price,
      current, gain;
};
constexpr EntryColumns entry_screen_columns{2, 11, 18, 24, 33, 44, 53, 64, 74};
constexpr EntryColumns entry_print_columns{6, 15, 21, 26, 34, 45, 53, 64, 74};

template <class Put>
void put_entry(const ReviewEntry& e, const EntryColumns& c, Put put) {
  put(c.ticker, e.ticker);
  put(c.signal, e.signal_text);
  put(c.er, e.er_text);
  put(c.signal_date, e.signal_date);
  put(c.signal_price, e.signal_price);
  put(c.confirmation_date, e.confirmation_date);
  put(c.confirmation_price, e.confirmation_price);
  put(c.current, e.current_price);
  put(c.gain, e.gain_text);
}

// A row text cut at the last column inside the frame.
void put_inside_frame(int16_t row, int16_t column, const char* text) {
  char cut[screen_columns + 1];
  // The precision is the room left up to column 78: 5 characters from column 74. It is held at 0
  // or above because printf takes a negative precision as none and would copy the text uncut.
  std::snprintf(cut, sizeof cut, "%.*s", std::max(0, last_inner_column + 1 - column), text);
  put_row_text(row, column, cut);
}

void put_screen_entry(const ReviewEntry& entry, int16_t row) {
  put_entry(entry, entry_screen_columns,
            [row](int16_t column, const char* text) { put_inside_frame(row, column, text); });
}

// The effectiveness line of the viewer, on a blanked row: the percentage or
// "None" at column 75.
void viewer_effectiveness_line(int16_t row, int16_t confirmed_count,
                               const char* effectiveness_text) {
  blank_cells(row, 2, 77);
  put_row_text(row, 2, effectiveness_label);
  put_row_text(row, 75, confirmed_count > 0 ? effectiveness_text : "None");
}

}  // namespace

ReviewComputingScreen::ReviewComputingScreen() : rows_(first_entry_row, 5, 2, 22, 77, {}) {
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  put_title_text(0, 32, program_title);
  draw_frame(1, 23, 0, last_column, 3, p.border_fg, p.border_bg, p.title_fg, " Signal Review ");
  divider_line(4, 0, last_column, p.border_fg, p.border_bg);
  put_screen_text(3, 2,
                  "ticker  signal  er    date     price      confirm  price      current  gain %");
}

void ReviewComputingScreen::security_shown(const char* ticker) {
  blank_cells(rows_.row(), 2, 77);
  put_row_text(rows_.row(), 2, ticker);
}

void ReviewComputingScreen::report_date_changed(int16_t report_date) {
  put_title_text(2, 35, day_to_text(report_date));
}

void ReviewComputingScreen::entry_listed(const ReviewEntry& entry, bool) {
  put_screen_entry(entry, rows_.row());
  rows_.advance();
}

// After entry_listed() the current row is already the next one, so this removes a ticker that got
// no entry and leaves a listed entry alone.
void ReviewComputingScreen::row_done() { blank_cells(rows_.row(), 2, 77); }

void ReviewComputingScreen::effectiveness_shown(const char* percentage) {
  // Skips the row after the last entry: three entries stand on rows 5 to 7, the current row is 8
  // and the line goes on row 9.
  rows_.advance();
  put_row_text(rows_.row(), 2, effectiveness_label);
  if (percentage != nullptr)
    put_row_text(rows_.row(), 75, percentage);
  else
    put_row_text(rows_.row(), 74, "None");
}

bool ReviewComputingScreen::stop_requested() { return escape_pressed() == 1; }

void print_review_header(int16_t report_date, int page) {
  print_at(32, program_title);
  end_print_line();
  print_at(33, "Signal Review");
  print_at(71, "Page ");
  print_number_at(76, page);
  end_print_line();
  print_at(36, day_to_text(report_date));
  end_print_line();
  end_print_line();
  print_at(6, "Ticker  Signal ER   Date    Price      Confirm Price      Current  Gain %");
  end_print_line();
}

int16_t print_signal_review(int16_t report_date, int16_t confirmed_count,
                            const char* effectiveness_text,
                            const std::vector<ReviewEntry>& entries) {
  if (entries.empty()) return 0;
  show_printing_window({5, 10, 20, 60, " Print Signal Review Report "});
  if (printer_ready_check() == 1) return 1;
  printer_reset();
  int page = 1;
  int lines = 0;
  bool stopped = false;
  print_review_header(report_date, page);
  auto next_page = [&] {
    print_form_feed();
    print_review_header(report_date, ++page);
    lines = 0;
  };
  for (const ReviewEntry& entry : entries) {
    // The test comes before the entry, so a page is begun here only when there is an entry to put
    // on it. The count covers entries, not header lines.
    if (lines == print_lines_per_page) next_page();
    put_entry(entry, entry_print_columns, print_at);
    end_print_line();
    ++lines;
    if (escape_pressed() == 1) {
      stopped = true;
      break;
    }
  }
  if (!stopped) {
    // With 54 entries the closing line still goes on page 1; with 55 it gets a page 2 of its own,
    // under a header.
    if (lines == print_lines_per_page) next_page();
    end_print_line();
    print_at(6, effectiveness_label);
    if (confirmed_count > 0)
      print_at(75, effectiveness_text);
    else
      print_at(74, "None");
    end_print_line();
  }
  // Also runs after ESC, so the page begun is ejected even when the report is cut short.
  print_form_feed();
  return stopped ? 1 : 0;
}

void draw_review_page(const std::vector<ReviewEntry>& entries, size_t first) {
  blank_rectangle(5, 2, 22, last_inner_column);
  const size_t end = std::min(entries.size(), first + entries_per_screen);
  for (size_t i = first; i < end; ++i)
    put_screen_entry(entries[i], static_cast<int16_t>(first_entry_row + (i - first)));
}

void show_review_pages(int16_t report_date, int16_t count, int16_t confirmed_count,
                       const char* effectiveness_text, const std::vector<ReviewEntry>& entries) {
  if (count <= 0 || entries.empty()) return;
  auto print = [&] {
    print_signal_review(report_date, confirmed_count, effectiveness_text, entries);
  };
  if (count <= entries_per_screen) {
    // Up to 16 entries have not scrolled, so they stay as the pass drew them and the effectiveness
    // line is written again on its own row: 3 entries give row 9 here too.
    viewer_effectiveness_line(static_cast<int16_t>(count + 6), confirmed_count, effectiveness_text);
    view_report_pages(
        1, {review_viewer_prompt, review_viewer_prompt, review_viewer_prompt},
        [](int) { return false; }, print);
    return;
  }
  const int pages = page_count(count, entries_per_screen);
  auto draw_page = [&](int page) {
    draw_review_page(entries, static_cast<size_t>((page - 1) * entries_per_screen));
    // The row depends on the entries of the last page alone: 20 entries leave 4 there, which gives
    // row 10.
    if (page == pages)
      viewer_effectiveness_line(static_cast<int16_t>(count - (pages - 1) * entries_per_screen + 6),
                                confirmed_count, effectiveness_text);
    return false;
  };
  draw_page(1);
  view_report_pages(pages, {first_page_prompt, middle_page_prompt, last_page_prompt_no_blank},
                    draw_page, print);
}
