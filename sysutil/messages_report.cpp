/*
 * Shows the error log in a window and, unless the key that ends the listing is ESC, offers to
 * print it and then to erase it. list_log reads and closes the log that show_messages opened,
 * while print_error_report opens one of its own, so a listing cancelled halfway can still be
 * printed. Erasing is asked last, once the listing has closed the log and any report has been
 * made. Colours come from the shared system_parameters, and the two question fields need their
 * buffers allocated before answer_yes writes to them.
 */
#include "sysutil/messages_report.h"

#include <array>
#include <cstring>
#include <string>

#include "lib/dates.h"
#include "lib/dos_calls.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/prompts.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "sysutil/comm_log.h"
#include "sysutil/field_editor.h"
#include "sysutil/help_switching.h"

namespace {

// The listing window: the log scrolls in rows 2 to 19 between columns 2 and
// 77; row 20 holds the listing's prompts, row 22 the questions.
constexpr int16_t frame_top = 1, frame_bottom = 23, frame_left = 0, frame_right = 79;
constexpr int16_t divider_row = 21;
constexpr int16_t first_list_row = 2, last_list_row = 19;
constexpr int16_t scroll_left = 2, scroll_right = 77;
constexpr int16_t list_column = 4;
// Equals the number of rows from 2 to 19, so a pause comes each time a full window of new lines is
// showing.
constexpr int16_t lines_per_pause = 18;
constexpr int16_t prompt_row_of_list = 20;
constexpr int16_t question_row_of_form = 22;
constexpr int16_t blinking = 16;

const char continue_prompt[] = "Press any key to continue or ESCape to exit";
constexpr int16_t continue_prompt_cells = 50;
const char list_cancelled[] = "List cancelled, press any key.";
const char list_complete[] = "List complete, press any key.";
const char question[] = "Would you like to       this file?";
// The question's first words fill columns 4 to 20 and leave 21 to 27 blank for the verb. Print and
// Erase both have five letters, so the second exactly covers the first in columns 22 to 26. The
// answer's letter sits in column 39, and "es" from column 40 completes the offered Y.
constexpr int16_t question_column = 4, verb_column = 22, answer_rest_column = 40;
constexpr int16_t printing_column = 2, printing_cells = 70;

// The printed page: the header's 4 lines and at most 51 lines of the log.
constexpr int16_t header_lines = 5;  // the line count after a header
// Log lines are counted from 5 to 55, which gives the 51; a count of 56 starts the next page.
constexpr int16_t last_line_of_page = 55;
constexpr int16_t printer_port = 0;
const char report_name[] = "Communications Error Message Report";
const char printer_not_available[] = "Your printer is not available, hit any key.";
constexpr int16_t page_label_column = 70, page_number_column = 75, report_name_column = 22;
constexpr int16_t time_column = 70, date_column = 35;
constexpr int16_t hh_mm_ss = 9, mm_dd_yy = 3;

using YesNoForm = std::array<FieldDescriptor, 2>;
constexpr int print_question = 0, erase_question = 1;

YesNoForm make_yes_no_form() {
  YesNoForm form;
  const int16_t help_numbers[] = {19, 20};
  for (int i = 0; i < 2; ++i) {
    FieldDescriptor& f = form[i];
    f.row = question_row_of_form;
    f.column = 39;
    f.field_type = 'C';
    f.size = 2;
    f.allowed = "NY";
    f.help_number = help_numbers[i];
    f.prompt = "Enter (Y)es or (N)o, F1 for help, or ESCape to exit.";
  }
  return form;
}

void draw_messages_window() {
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  draw_frame(frame_top, frame_bottom, frame_left, frame_right, 3, p.border_fg, p.border_bg,
             p.title_fg, " Messages ");
  divider_line(divider_row, frame_left, frame_right - frame_left, p.border_fg, p.border_bg);
}

void put_prompt(int16_t row, int16_t column, const char* text, int16_t foreground_change = 0) {
  const SystemParameters& p = system_parameters;
  put_text(row, column, static_cast<int16_t>(p.help_text_fg + foreground_change), p.text_bg, text);
}

// Lists the open log; true when the user cancelled it with ESC at a pause.
bool list_log(CommLog& log) {
  const SystemParameters& p = system_parameters;
  int16_t row = first_list_row - 1;
  int16_t count = 0;
  bool cancelled = false;
  std::string line;
  // After a cancel one more line is read, and not shown.
  while (log.next_line(line) && !cancelled) {
    if (++row > last_list_row) {
      row = last_list_row;
      scroll_region(1, p.screen_fg, p.screen_bg, first_list_row, scroll_left, prompt_row_of_list,
                    scroll_right, 0);
    }
    // Cut at the right edge of the scrolled area, inside the frame.
    std::string shown = line.substr(0, static_cast<size_t>(scroll_right - list_column + 1));
    put_text(row, list_column, p.screen_fg, p.screen_bg, shown.c_str());
    if (++count == lines_per_pause) {
      put_prompt(prompt_row_of_list, list_column, continue_prompt);
      count = 0;
      KeyPress key = next_key();
      erase_chars(prompt_row_of_list, list_column, continue_prompt_cells);
      cancelled = key.is_character(escape_character);
    }
  }
  log.close();
  return cancelled;
}

// Asks one of the questions with the answer Y offered; true when the answer
// was Y, false for N or ESC (`escaped` tells which).
bool answer_yes(FieldDescriptor& f, bool& escaped) {
  std::strcpy(f.initial.get(), "Y");
  int16_t key = 0;
  int16_t extended = edit_field(f, key);
  escaped = extended == ordinary_key && key == escape_character;
  return !escaped && std::strcmp(f.result.get(), "Y") == 0;
}

void ask_print_and_erase(YesNoForm& form, const char* title) {
  const SystemParameters& p = system_parameters;
  put_prompt(question_row_of_form, question_column, question);
  put_prompt(question_row_of_form, verb_column, "Print", blinking);
  put_text(question_row_of_form, answer_rest_column, p.text_fg, p.text_bg, "es");
  bool escaped = false;
  if (answer_yes(form[print_question], escaped)) {
    erase_chars(prompt_row_of_list, printing_column, printing_cells);
    put_text(prompt_row_of_list, printing_column, static_cast<int16_t>(p.screen_fg + blinking),
             p.screen_bg, "Printing. . .");
    print_error_report(title);
    erase_chars(prompt_row_of_list, printing_column, printing_cells);
  }
  // ESC at the print question skips the erase question too, while N skips only the printing.
  if (escaped) return;
  put_prompt(question_row_of_form, verb_column, "Erase", blinking);
  if (answer_yes(form[erase_question], escaped)) {
    (void)delete_file(comm_log_name);  // a log already gone is erased
  }
}

}  // namespace

void show_messages(const char* title) {
  switch_to_library_help();
  YesNoForm form = make_yes_no_form();
  allocate_field_buffers(form);
  draw_messages_window();
  CommLog log;
  bool opened = log.open();
  // A log that cannot be opened is not listed, shows the "List complete" prompt and gets no
  // questions.
  bool cancelled = opened && list_log(log);
  put_prompt(prompt_row_of_list, list_column, cancelled ? list_cancelled : list_complete);
  KeyPress key = next_key();
  // Even a cancelled listing is followed by the questions, unless this second key is ESC as well.
  if (!key.is_character(escape_character) && opened) ask_print_and_erase(form, title);
  free_field_buffers(form);
  restore_help();
}

// Builds each line from pieces put at their columns and ends it with end_of_line_column: title and
// page, report name and time, date, then a blank line. header_lines depends on that number of
// lines. A title of 20 characters starts at column 30; it must fit in 80, or the computed column
// turns negative.
void print_report_header(const char* title, int16_t page) {
  char text[32];
  line_put(static_cast<int16_t>((80 - static_cast<int16_t>(std::strlen(title))) / 2), title);
  line_put(page_label_column, "Page ");
  line_put(page_number_column, decimal_digits(page, text, 0, ' '));
  line_put(end_of_line_column, "");
  line_put(report_name_column, report_name);
  format_now(text, hh_mm_ss);
  line_put(time_column, text);
  line_put(end_of_line_column, "");
  format_today(text, mm_dd_yy);
  line_put(date_column, text);
  line_put(end_of_line_column, "");
  line_put(end_of_line_column, "");
}

void print_error_report(const char* title) {
  CommLog log;
  int16_t status = printer_status(printer_port);
  // The I/O-error bit too: a printer that cannot take the report must not
  // seem to print it.
  bool not_ready = (status & (printer_out_of_paper_bit | printer_io_error_bit)) != 0;
  // The log is opened even when the printer is not ready; either failure gives the same message
  // and prints nothing.
  if (!log.open() || not_ready) {
    show_prompt(printer_not_available);
    next_key();
    return;
  }
  int16_t page = 1;
  print_report_header(title, page);
  int16_t count = header_lines;
  std::string line;
  // ESC is polled after a line has been read, so that line is not printed; the form feed below
  // still ends the unfinished page.
  while (log.next_line(line) && escape_pressed() == 0) {
    // Testing before a line is printed, not after the 51st, keeps a log of exactly 51 lines from
    // getting a second page with only a header.
    if (count > last_line_of_page) {
      print_form_feed();
      print_report_header(title, ++page);
      count = header_lines;
    }
    line_put(0, line.c_str());
    line_put(end_of_line_column, "");
    ++count;
  }
  print_form_feed();
}
