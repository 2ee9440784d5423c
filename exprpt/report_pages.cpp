/*
 * Gives the report screens and printouts their shared drawing, printing and key handling, with the
 * colours read from system_parameters at the time of the call. A report can run inside
 * with_hidden_cursor(), draw its computing screen and let a ScrollingRows say which row comes
 * next. When its pass has ended, ask_print_or_show() waits for the user's choice, and
 * view_report_pages() turns pages through callbacks. Printed lines are built piece by piece until
 * end_print_line() ends them.
 */
#include "exprpt/report_pages.h"

#include <cstdio>

#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/screen.h"
#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/windows.h"

namespace {

constexpr int16_t report_frame_style = 3;
constexpr int16_t computing_bottom_row = 23;
constexpr int16_t computing_divider_row = 2;
constexpr uint8_t separator_top = 209;
constexpr uint8_t separator_cross = 197;
constexpr uint8_t separator_bottom = 207;
constexpr uint8_t separator = 179;

// The foreground of blinking text.
int16_t blinking(int16_t foreground) {
  // Adding 16 marks a colour as blinking: 7 becomes 23, while 23 stays 23, so a marked colour is
  // not raised twice.
  return foreground >= 16 ? foreground : static_cast<int16_t>(foreground + 16);
}

uint8_t separator_on_row(int16_t row) {
  if (row == 0) return separator_top;
  if (row == computing_divider_row) return separator_cross;
  if (row == computing_bottom_row) return separator_bottom;
  return separator;
}

}  // namespace

void put_screen_text(int16_t row, int16_t column, const char* text) {
  put_text(row, column, system_parameters.screen_fg, system_parameters.screen_bg, text);
}

void put_row_text(int16_t row, int16_t column, const char* text) {
  put_text(row, column, system_parameters.text_fg, system_parameters.text_bg, text);
}

void put_title_text(int16_t row, int16_t column, const char* text) {
  put_text(row, column, system_parameters.title_fg, system_parameters.screen_bg, text);
}

void put_border_character(int16_t row, int16_t column, uint8_t character) {
  set_cursor(row, column);
  write_cells(1, character, system_parameters.border_fg, system_parameters.border_bg);
}

void blank_cells(int16_t row, int16_t column, int16_t count) {
  set_cursor(row, column);
  write_cells(count, ' ', system_parameters.screen_fg, system_parameters.screen_bg);
}

void blank_rectangle(int16_t top, int16_t left, int16_t bottom, int16_t right) {
  // A line count of 0 clears the rectangle instead of moving it; ScrollingRows::advance() passes 1
  // to move it by one line.
  scroll_region(0, system_parameters.screen_fg, system_parameters.screen_bg, top, left, bottom,
                right, 0);
}

int16_t with_hidden_cursor(const std::function<int16_t()>& report) {
  set_cursor_shape(1, 12, 13);
  const int16_t result = report();
  set_cursor_shape(0, 12, 13);
  return result;
}

void draw_computing_frame(const char* title, int16_t first_separator, int16_t second_separator) {
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  draw_frame(0, computing_bottom_row, 0, last_column, report_frame_style, p.border_fg, p.border_bg,
             p.title_fg, title);
  divider_line(computing_divider_row, 0, last_column, p.border_fg, p.border_bg);
  // The separators come after the frame and the divider because they replace border characters
  // where the lines cross on rows 0, 2 and 23.
  for (int16_t row = 0; row <= computing_bottom_row; ++row) {
    put_border_character(row, first_separator, separator_on_row(row));
    put_border_character(row, second_separator, separator_on_row(row));
  }
}

ScrollingRows::ScrollingRows(int16_t first_row, int16_t top, int16_t left, int16_t bottom,
                             int16_t right, std::initializer_list<int16_t> separators)
    : row_(first_row), top_(top), left_(left), bottom_(bottom), right_(right) {
  int i = 0;
  // Columns past the second are dropped, and unused places keep -1, which advance() skips; an
  // empty list gives rows without separators.
  for (int16_t column : separators)
    if (i < 2) separators_[i++] = column;
}

void ScrollingRows::advance() {
  if (row_ < bottom_) {
    ++row_;
    return;
  }
  // The line scrolled in at the bottom is blank, so separators are redrawn there only; those
  // higher up move with their rows. With a bottom row of 22, a call on row 21 gives 22 and later
  // calls scroll.
  scroll_region(1, system_parameters.screen_fg, system_parameters.screen_bg, top_, left_, bottom_,
                right_, 0);
  for (int16_t column : separators_)
    if (column >= 0) put_border_character(bottom_, column, separator);
}

void show_printing_window(const PrintingWindow& w) {
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  draw_frame(w.top, w.bottom, w.left, w.right, report_frame_style, p.border_fg, p.border_bg,
             p.title_fg, w.title);
  put_text(w.text_row, w.text_column, blinking(p.text_fg), p.text_bg, w.text);
}

void print_at(int16_t column, const char* text) { line_put(column, text); }

void end_print_line() { line_put(end_of_line_column, ""); }

void print_number_at(int16_t column, long value) {
  char text[24];
  std::snprintf(text, sizeof text, "%ld", value);
  line_put(column, text);
}

OutputChoice ask_print_or_show(const char* prompt) {
  show_prompt(prompt);
  for (;;) {
    KeyPress key = next_key();
    // Codes of other key kinds are not characters; without this test one equal to 80 would pass
    // for 'P'.
    if (key.kind != ordinary_key) continue;
    if (key.code == 'P' || key.code == 'p') return OutputChoice::print;
    if (key.code == 'S' || key.code == 's') return OutputChoice::show;
    if (key.code == escape_character) return OutputChoice::leave;
  }
}

void view_report_pages(int pages, const PagePrompts& prompts,
                       const std::function<bool(int page)>& draw_page,
                       const std::function<void()>& print) {
  // The lambdas below hold page by reference, so it carries over between turns: from page 2 a step
  // of -1 draws page 1. Page 1 itself must be on the screen before the call.
  int page = 1;
  PagedView view;
  view.pages = pages;
  view.prompts = prompts;
  view.prompt = show_prompt;
  view.turn = [&](int step) {
    page += step;
    return draw_page(page);
  };
  view.ends = [&](const KeyPress& key) {
    if (key.is_character('P') || key.is_character('p')) {
      print();
      return true;
    }
    return key.is_character(escape_character);
  };
  page_through(view);
}
