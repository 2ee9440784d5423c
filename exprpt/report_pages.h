// Layout pieces the screens and printed pages of the reports share: the
// colours of their texts, the computing screen's frame and its rows that
// scroll past row 22, the "Printing" window, the print line, the question
// whether to print or show, and the paged viewer with its prompts.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "lib/prompts.h"

// The prompts of the reports, word for word.
inline constexpr char print_or_show_prompt[] =
    "Press P key to send report to printer or S key to display report on screen.";
inline constexpr char first_page_prompt[] =
    "Press PgDn key to go to next page, P key to print, or ESC key to exit.";
inline constexpr char middle_page_prompt[] =
    "Press PgDn key to go to next page, PgUp to go to previous page, or P to print.";
// The last-page prompt of the expert lists; the action lists and the signal
// review have no blank after the first comma.
inline constexpr char last_page_prompt[] =
    "Press PgUp key to go to previous page, P key to print, or ESC key to exit.";
inline constexpr char last_page_prompt_no_blank[] =
    "Press PgUp key to go to previous page,P key to print, or ESC key to exit.";

inline constexpr char program_title[] = "ZEL Tradevisory";

// Texts in the colours of their kind: the screen colours (cleared screens,
// column heads, section titles), the text colours (security rows and their
// values), title_fg on screen_bg (program title and dates) and the border
// colours (frames and separators).
void put_screen_text(int16_t row, int16_t column, const char* text);
void put_row_text(int16_t row, int16_t column, const char* text);
void put_title_text(int16_t row, int16_t column, const char* text);
void put_border_character(int16_t row, int16_t column, uint8_t character);

// Blanks `count` cells from (row, column) in the screen colours.
void blank_cells(int16_t row, int16_t column, int16_t count);
// Blanks the rectangle in the screen colours.
void blank_rectangle(int16_t top, int16_t left, int16_t bottom, int16_t right);

// Runs a report with the cursor hidden and shows the normal cursor (scan
// lines 12 to 13) again afterwards; returns the report's result.
int16_t with_hidden_cursor(const std::function<int16_t()>& report);

// The computing screen of the expert and action lists: the cleared screen, a
// frame over rows 0 to 23 with `title`, a divider across row 2 and the two
// column separators on every row (209 on row 0, 197 on row 2, 207 on row 23,
// 179 elsewhere).
void draw_computing_frame(const char* title, int16_t first_separator, int16_t second_separator);

// The rows of a computing screen: advance() moves one row down; past the
// bottom row the row stays there, the rectangle scrolls up one line and the
// separators (179) are drawn again on the bottom row.
class ScrollingRows {
 public:
  ScrollingRows(int16_t first_row, int16_t top, int16_t left, int16_t bottom, int16_t right,
                std::initializer_list<int16_t> separators);
  int16_t row() const { return row_; }
  void advance();

 private:
  int16_t row_, top_, left_, bottom_, right_;
  int16_t separators_[2] = {-1, -1};
};

// The window shown while a report prints: the cleared screen, a frame over
// the rectangle with its title and `text` at (text_row, text_column) in the
// text colours, blinking.
struct PrintingWindow {
  int16_t top, bottom, left, right;
  const char* title;
  int16_t text_row = 8, text_column = 32;
  const char* text = "Printing......";
};
void show_printing_window(const PrintingWindow& window);

// The print line: text from a column, and the end of the line.
void print_at(int16_t column, const char* text);
void end_print_line();
// A number as decimal text from a column.
void print_number_at(int16_t column, long value);

// The row-24 question of a report whose pass has ended: 'P' or 'p' prints,
// 'S' or 's' shows, ESC leaves; other keys, extended ones too, are ignored.
enum class OutputChoice { print, show, leave };
OutputChoice ask_print_or_show(const char* prompt);

// A report viewer whose page 1 is on the screen: the prompts by page,
// PgDn and PgUp turn pages through `draw_page`(page), which returns true when
// the user stopped its drawing; 'P' or 'p' calls `print` and leaves, ESC
// leaves. With one page only 'P' and ESC do anything.
void view_report_pages(int pages, const PagePrompts& prompts,
                       const std::function<bool(int page)>& draw_page,
                       const std::function<void()>& print);
