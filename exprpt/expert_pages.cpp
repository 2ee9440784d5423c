/*
 * Turns the ranking table into screen pages or a two-page printed report, and draws the progress
 * display while stocks are being rated. Both outputs go through write_list_section, which picks a
 * slice of the table's order entries, looks up each stock's name and writes its row at screen or
 * print columns. The numbers are scaled at writing time with the ranges gathered over the run, so
 * the pass must be finished before a list is written.
 */
#include "exprpt/expert_pages.h"

#include <cstdio>

#include "exprpt/ranking.h"
#include "exprpt/security_walk.h"
#include "lib/dates.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/truncate.h"
#include "lib/windows.h"

namespace {

struct SectionTitle {
  const char* text;
  int16_t column;  // on screen and on paper alike
};

// Indexed by list number minus 1, so the order must match the ExpertList values used for ranking.
constexpr SectionTitle list_titles[] = {
    {"Upside Rating", 33},
    {"Price Changes", 33},
    {"Volume Accumulation", 30},
    {"Special Interest Group", 29},
    {"Downside Rating", 32},
    {"Volume Distribution", 30},
    {"Dow Jones Industrials - Upside Rating", 21},
    {"Dow Jones Industrials - Downside Rating", 20},
};
constexpr SectionTitle upside_title = list_titles[0];
constexpr SectionTitle downside_title = list_titles[4];

// On screen the Long Expert List's pages 1 to 5 are upside, 6 to 10
// downside; on paper its list 1 is upside, list 2 downside.
SectionTitle title_of(int16_t list, bool to_screen, bool long_list) {
  if (!long_list) return list >= 1 && list <= 8 ? list_titles[list - 1] : SectionTitle{"", 0};
  // The screen cuts the 50 upside rows into five pages of 10, whereas paper takes them as one
  // list; hence the different last upside number.
  const int16_t last_upside = to_screen ? 5 : 1;
  return list <= last_upside ? upside_title : downside_title;
}

}  // namespace

const char* printed_list_title(int16_t list, bool long_list) {
  return title_of(list, false, long_list).text;
}

// The er already carries its added 0.5, so cutting it rounds, while rsi simply loses its fraction.
// The other four become positions within the run's range: a change of 5 between -20 and 30 gives
// 25 / 50 x 100 + 0.5 = 50.5, shown as 50.
std::array<int, 6> printed_row_numbers(const RankedRow& row) {
  return {
      truncate_to_int16(row.er),
      truncate_to_int16(row.rsi),
      scale_to_range(row.change_20, column_ranges[change_20_column]),
      scale_to_range(row.change_125, column_ranges[change_125_column]),
      scale_to_range(row.volume_balance, column_ranges[volume_balance_column]),
      scale_to_range(row.volume_accumulation, column_ranges[volume_accumulation_column]),
  };
}

namespace {

// Where a row's items go, on screen and on paper.
struct RowColumns {
  int16_t ticker, op, name, er, rsi, change_20, change_125, balance, accumulation;
};
constexpr RowColumns screen_columns_of_rows{5, 14, 17, 53, 57, 61, 65, 69, 73};
constexpr RowColumns print_columns_of_rows{7, 16, 19, 55, 59, 63, 67, 71, 75};

constexpr int16_t screen_title_row = 6;
constexpr int16_t screen_first_row = 8;

// The texts of one row, each number as a decimal integer.
struct RowTexts {
  char ticker[ranked_ticker_size];
  char op[2];
  char name[36];
  char numbers[6][12];
};

// A ranked row holds neither op nor name, so both are read from the security list, cut to 1 and 35
// characters. A number needs at most 11 characters plus the end mark.
RowTexts texts_of(const RankedRow& row) {
  RowTexts t{};
  std::snprintf(t.ticker, sizeof t.ticker, "%s", row.ticker);
  const SecurityRecord record = security_record_of(row.ticker);
  std::snprintf(t.op, sizeof t.op, "%s", record.op);
  std::snprintf(t.name, sizeof t.name, "%s", record.name);
  const std::array<int, 6> values = printed_row_numbers(row);
  for (int i = 0; i < 6; ++i) std::snprintf(t.numbers[i], sizeof t.numbers[i], "%d", values[i]);
  return t;
}

void write_row(const RowTexts& t, const RowColumns& c, bool to_screen, int16_t row) {
  const int16_t number_columns[6] = {c.er,         c.rsi,     c.change_20,
                                     c.change_125, c.balance, c.accumulation};
  auto put = [&](int16_t column, const char* text) {
    if (to_screen)
      put_row_text(row, column, text);
    else
      print_at(column, text);
  };
  put(c.ticker, t.ticker);
  put(c.op, t.op);
  put(c.name, t.name);
  for (int i = 0; i < 6; ++i) put(number_columns[i], t.numbers[i]);
  // On paper the items gather on the current line, which is ended only here; `row` matters on
  // screen alone.
  if (!to_screen) end_print_line();
}

// One routine prints both reports from this data. page_lists gives each page's first and last
// list, and n must be the length the lists were ranked with, since it locates their entries.
struct PrintedReport {
  PrintingWindow window;
  const char* title;
  int16_t title_column;
  // The sections of page 1 and page 2: lists first ... last of length n.
  int16_t page_lists[2][2];
  int16_t n;
};

const PrintedReport expert_analysis_report{{5, 10, 20, 60, " Print Expert Analysis Report "},
                                           "Expert Analysis Report",
                                           29,
                                           {{1, 4}, {5, 8}},
                                           expert_list_length};
const PrintedReport long_expert_list_report{{5, 10, 20, 60, " Print Long Expert List Report "},
                                            "Long Expert List",
                                            32,
                                            {{1, 1}, {2, 2}},
                                            long_list_length};

// The header of a page; the column heads stay on the print line, for the
// first section to end.
void print_page_header(const PrintedReport& report, int16_t report_date, int page) {
  print_at(32, program_title);
  char page_text[16];
  std::snprintf(page_text, sizeof page_text, "Page %d", page);
  print_at(71, page_text);
  end_print_line();
  print_at(report.title_column, report.title);
  end_print_line();
  print_at(36, day_to_text(report_date));
  end_print_line();
  end_print_line();
  print_at(7, "Ticker   Op Name");
  print_at(55, "ER  RSI  Delta   Accum");
}

// Returns 1 for a refused printer check or ESC, which also ends a report series, and 0 otherwise.
// ESC is looked at before page 1, after each row and between the pages.
int16_t print_rating_lists(const PrintedReport& report, int16_t report_date, bool long_list) {
  show_printing_window(report.window);
  if (printer_ready_check() == 1) return 1;
  printer_reset();
  if (escape_pressed() == 1) {
    print_form_feed();
    return 1;
  }
  for (int page = 1; page <= 2; ++page) {
    print_page_header(report, report_date, page);
    const int16_t first = report.page_lists[page - 1][0];
    const int16_t last = report.page_lists[page - 1][1];
    for (int16_t list = first; list <= last; ++list) {
      bool stop = false;
      write_list_section(list, report.n, false, long_list, stop);
      if (!stop) continue;
      // After the very last section a stop leaves the page as it is.
      if (page == 1 || list < last) print_form_feed();
      return 1;
    }
    if (page == 2) break;
    print_form_feed();
    if (escape_pressed() == 1) {
      print_form_feed();
      return 1;
    }
  }
  print_form_feed();
  return 0;
}

}  // namespace

ExpertComputingScreen::ExpertComputingScreen(bool long_list) : rows_(2, 3, 2, 22, 78, {12, 51}) {
  draw_computing_frame(long_list ? " Long Expert List " : " Expert Analysis ", 12, 51);
  put_screen_text(1, 2, "ticker");
  put_screen_text(1, 14, "name");
  put_screen_text(1, 55, "up        down ");
}

void ExpertComputingScreen::security_shown(const SecurityRecord& record) {
  // The row advances here and not in ratings_shown, so the ratings land beside their own stock,
  // and a stock that could not be rated keeps its row without numbers.
  rows_.advance();
  put_row_text(rows_.row(), 2, record.symbol);
  put_row_text(rows_.row(), 14, record.name);
}

void ExpertComputingScreen::ratings_shown(float upside, float downside) {
  char text[12];
  // Adding 0.005 before the scaling rounds like the lists' ER: 0.736 becomes 74.1 and shows as 74.
  std::snprintf(text, sizeof text, "%d",
                truncate_to_int16((static_cast<double>(upside) + 0.005) * 100.0));
  put_row_text(rows_.row(), 55, text);
  std::snprintf(text, sizeof text, "%d",
                truncate_to_int16((static_cast<double>(downside) + 0.005) * 100.0));
  put_row_text(rows_.row(), 66, text);
}

bool ExpertComputingScreen::stop_requested() { return escape_pressed() == 1; }

void write_list_section(int16_t list, int16_t n, bool to_screen, bool long_list, bool& stop) {
  const SectionTitle title = title_of(list, to_screen, long_list);
  if (to_screen) {
    put_screen_text(screen_title_row, title.column, title.text);
  } else {
    // Ends the column heads before a page's first section; before later sections, where the last
    // line is already ended, it leaves a blank line.
    end_print_line();
    print_at(title.column, title.text);
    end_print_line();
  }
  // Entries are located by list and length together: screen page 6 of the Long Expert List has n
  // 10 and covers entries 50 to 59, the start of the downside list ranked as list 2 of 50.
  const int lo = (list - 1) * n;
  const int hi = lo + n - 1;
  if (lo < 0 || hi >= ranking_entries) return;
  for (int i = lo; i <= hi; ++i) {
    const int16_t slot = ranking_table.order[i];
    // Filled entries are packed at the front, so the first empty one ends the list; a page past
    // the last row shows its title only.
    if (slot == empty_entry) break;
    const RowColumns& columns = to_screen ? screen_columns_of_rows : print_columns_of_rows;
    write_row(texts_of(ranking_table.rows[slot]), columns, to_screen,
              static_cast<int16_t>(screen_first_row + (i - lo)));
    if (escape_pressed() == 1) {
      stop = true;
      return;
    }
  }
}

int16_t print_expert_analysis(int16_t report_date) {
  return print_rating_lists(expert_analysis_report, report_date, false);
}

int16_t print_long_expert_list(int16_t report_date) {
  return print_rating_lists(long_expert_list_report, report_date, true);
}

void show_rating_pages(int16_t report_date, int16_t long_list) {
  const bool is_long = long_list != 0;
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  put_title_text(0, 31, program_title);
  draw_frame(1, 23, 0, last_column, 3, p.border_fg, p.border_bg, p.title_fg,
             is_long ? " Long Expert List Report " : " Expert Analysis Report ");
  put_title_text(2, 35, day_to_text(report_date));
  divider_line(4, 0, last_column, p.border_fg, p.border_bg);
  put_screen_text(3, 5, "ticker   op name");
  put_screen_text(3, 53, "er  rsi  delta   accum");

  const int pages = is_long ? 10 : 8;
  const int16_t rows = is_long ? 10 : expert_list_length;
  auto draw_page = [&](int page) {
    bool stop = false;
    write_list_section(static_cast<int16_t>(page), rows, true, is_long, stop);
    return stop;
  };
  // ESC while the first page is being drawn leaves without starting the viewer.
  if (draw_page(1)) return;
  view_report_pages(
      pages, {first_page_prompt, middle_page_prompt, last_page_prompt},
      [&](int page) {
        // The old page is scrolled away first, as a list with fewer rows would not overwrite it.
        scroll_region(15, p.screen_fg, p.screen_bg, 6, 2, 22, 78, 0);
        return draw_page(page);
      },
      [&] { is_long ? print_long_expert_list(report_date) : print_expert_analysis(report_date); });
}
