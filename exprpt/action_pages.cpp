/*
 * Puts the action lists on paper and on the screen, both while the pass runs and afterwards.
 * During the pass, ActionComputingScreen writes each stock on the current row and moves on only
 * when it is listed, so a rejected stock is overwritten by the next. Afterwards print_action_list
 * writes pages with headers, and show_action_pages draws one screenful at a time and can start the
 * printing itself. Both finished forms send their entries through put_entry, which fixes the order
 * of the items, while entry_columns gives their places.
 */
#include "exprpt/action_pages.h"

#include <algorithm>
#include <cstdio>

#include "lib/dates.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/prompts.h"

namespace {

constexpr int16_t first_entry_row = 3;
// Counts entries only; the header adds 6 lines, which makes 60 on a full page.
constexpr int print_lines_per_page = 54;

// Where an entry's items go; wt only in the weighted list.
struct EntryColumns {
  int16_t ticker, op, name, wt, signal, er, price;
};
// On paper ticker, op and name sit 3, 3 and 2 columns further right.
constexpr EntryColumns entry_columns(bool weighted, bool on_paper) {
  // The values follow the member order of EntryColumns. The wt column is given for the plain list
  // too, where put_entry leaves it out.
  return {static_cast<int16_t>(on_paper ? 5 : 2),
          static_cast<int16_t>(on_paper ? 14 : 11),
          static_cast<int16_t>(on_paper ? 17 : 15),
          53,
          static_cast<int16_t>(weighted ? 56 : 54),
          static_cast<int16_t>(weighted ? 61 : 60),
          68};
}

// Twenty entries fill rows 3 to 22. The weighted list stops at 18, which leaves row 21 blank and
// row 22 for the ratio.
int page_size(bool weighted) { return weighted ? 18 : 20; }

// `put` takes a column and a text, so the same sequence serves the printer and a screen row.
template <class Put>
void put_entry(const ActionEntry& e, const EntryColumns& c, bool weighted, Put put) {
  put(c.ticker, e.ticker);
  put(c.op, e.op);
  put(c.name, e.name);
  if (weighted) put(c.wt, e.wt_text);
  put(c.signal, e.signal_text);
  put(c.er, e.er_text);
  put(c.price, e.price_text);
}

}  // namespace

ActionComputingScreen::ActionComputingScreen(bool weighted)
    : weighted_(weighted), rows_(first_entry_row, 3, 2, 22, 78, {13, 51}) {
  draw_computing_frame(weighted ? " Weighted Action List " : " Action List ", 13, 51);
  put_screen_text(1, 2, "ticker  op");
  put_screen_text(1, 15, "name");
  put_screen_text(1, 53, weighted ? "wt sig  er     price" : "signal er      price");
}

void ActionComputingScreen::security_shown(const char* ticker, const SecurityRecord& record) {
  const int16_t row = rows_.row();
  blank_cells(row, 2, 45);
  // The blanking runs across column 13, so the border there has to be drawn again.
  put_border_character(row, 13, 179);
  put_row_text(row, 2, ticker);
  put_row_text(row, 11, record.op);
  put_row_text(row, 15, record.name);
}

// Ticker, op and name already stand on the row from security_shown. The wt is left out because it
// is known only after the whole pass.
void ActionComputingScreen::entry_listed(const ActionEntry& entry) {
  const EntryColumns c = entry_columns(weighted_, false);
  put_row_text(rows_.row(), c.signal, entry.signal_text);
  put_row_text(rows_.row(), c.er, entry.er_text);
  put_row_text(rows_.row(), c.price, entry.price_text);
  rows_.advance();
}

// Blanks on either side of the border in column 13 and does not advance, so the next stock takes
// the same row.
void ActionComputingScreen::security_not_listed() {
  blank_cells(rows_.row(), 2, 11);
  blank_cells(rows_.row(), 14, 36);
}

// The current row is already free after the last stock, so advancing once more leaves a blank row
// above the ratio.
void ActionComputingScreen::ratio_shown(const char* ratio_text) {
  rows_.advance();
  put_row_text(rows_.row(), 15, ratio_text);
}

bool ActionComputingScreen::stop_requested() { return escape_pressed() == 1; }

void print_action_header(int16_t weighted, int16_t report_date, int page, const char* ratio_text) {
  print_at(32, program_title);
  end_print_line();
  if (weighted != 0) {
    print_at(23, "Weighted Action List for");
    print_at(48, day_to_text(report_date));
  } else {
    print_at(34, "Action List");
  }
  print_at(71, "Page ");
  print_number_at(76, page);
  end_print_line();
  // The weighted header has its date in the title line and the ratio here; the plain one has its
  // date here. Both therefore take the same number of lines.
  if (weighted != 0)
    print_at(25, ratio_text);
  else
    print_at(36, day_to_text(report_date));
  end_print_line();
  end_print_line();
  end_print_line();
  print_at(5, "Ticker   Op Name");
  print_at(53, weighted != 0 ? "Wt Sig  ER     Price" : "Signal ER      Price");
  end_print_line();
}

// Returns 1 when the printer check fails or Escape stops the printing, else 0. An empty list
// prints nothing, not even a header, and counts as success.
int16_t print_action_list(int16_t weighted, int16_t report_date,
                          const std::vector<ActionEntry>& entries, bool check_printer,
                          const char* ratio_text) {
  if (entries.empty()) return 0;
  const bool is_weighted = weighted != 0;
  show_printing_window(is_weighted
                           ? PrintingWindow{5, 10, 16, 64, " Print Weighted Action List Report "}
                           : PrintingWindow{5, 10, 20, 60, " Print Action List Report "});
  if (check_printer) {
    if (printer_ready_check() == 1) return 1;
    printer_reset();
  }
  int page = 1;
  int lines = 0;
  bool stopped = false;
  print_action_header(weighted, report_date, page, ratio_text);
  for (const ActionEntry& entry : entries) {
    // Tested before an entry is printed, so exactly 54 entries end on page 1 and only a 55th
    // starts page 2.
    if (lines == print_lines_per_page) {
      print_form_feed();
      print_action_header(weighted, report_date, ++page, ratio_text);
      lines = 0;
    }
    put_entry(entry, entry_columns(is_weighted, true), is_weighted, print_at);
    end_print_line();
    ++lines;
    if (escape_pressed() == 1) {
      stopped = true;
      break;
    }
  }
  // Reached after a stop as well, so a partly printed page is still ejected.
  print_form_feed();
  return stopped ? 1 : 0;
}

void draw_action_page(int16_t weighted, const std::vector<ActionEntry>& entries, size_t first) {
  const bool is_weighted = weighted != 0;
  // Three rectangles instead of one leave the borders in columns 13 and 51 standing. They clear
  // all entry rows, since a short last page would otherwise keep rows of the page before.
  blank_rectangle(3, 2, 22, 12);
  blank_rectangle(3, 14, 22, 50);
  blank_rectangle(3, 52, 22, 78);
  const size_t end = std::min(entries.size(), first + page_size(is_weighted));
  for (size_t i = first; i < end; ++i) {
    const int16_t row = static_cast<int16_t>(first_entry_row + (i - first));
    put_entry(entries[i], entry_columns(is_weighted, false), is_weighted,
              [row](int16_t column, const char* text) { put_row_text(row, column, text); });
  }
}

void show_action_pages(int16_t weighted, int16_t report_date, int16_t count,
                       const std::vector<ActionEntry>& entries, const char* ratio_text) {
  if (count <= 0 || entries.empty()) return;
  const bool is_weighted = weighted != 0;
  put_title_text(1, 35, day_to_text(report_date));
  const int size = page_size(is_weighted);
  const int pages = page_count(count, size);
  auto draw_page = [&](int page) {
    // Pages count from 1 and entries from 0: page 2 of the weighted list starts at entry 18.
    draw_action_page(weighted, entries, static_cast<size_t>((page - 1) * size));
    // The ratio follows the last entry after one blank row. With 25 weighted entries the last page
    // holds 7, in rows 3 to 9, and the ratio goes to row 7 + 4 = 11.
    if (page == pages && ratio_text[0] != '\0')
      put_row_text(static_cast<int16_t>(count - (pages - 1) * size + 4), 15, ratio_text);
    return false;
  };
  draw_page(1);
  // A single page is first and last at once, so it gets the same prompt in all three places.
  const PagePrompts prompts =
      pages == 1 ? PagePrompts{action_list_prompt, action_list_prompt, action_list_prompt}
                 : PagePrompts{first_page_prompt, middle_page_prompt, last_page_prompt_no_blank};
  // Printing from the viewer covers the whole list, not just the page on display, and checks the
  // printer first.
  view_report_pages(pages, prompts, draw_page,
                    [&] { print_action_list(weighted, report_date, entries, true, ratio_text); });
}
