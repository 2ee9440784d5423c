/*
 * Sends characters to the printer through the BIOS, composes report lines in one shared line
 * buffer and checks the printer before a report. Printing, status and port set-up all pass through
 * one register call. line_put only stores text until a column above 80 sends the whole line, so a
 * line not ended that way stays in the buffer and is not printed.
 */
#include "lib/printer.h"

#include <cstdio>
#include <cstring>

#include "lib/prompts.h"
#include "lib/screen.h"
#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "platform/bios.h"

PrintLine print_line{};

namespace {

constexpr int16_t printer_service_number = 0x17;
constexpr int16_t print_function = 0;
constexpr int16_t initialise_function = 1;
constexpr int16_t status_function = 2;
constexpr int16_t report_port = 0;

constexpr int16_t last_print_column = 80;  // a higher column ends the line

const char printer_question[] =
    "Printer error. Check to see if your printer is turned off or out of paper?";
const char printer_prompt[] = "Press 'Y' to continue or ESCape to exit. ";

int16_t printer_call(int16_t function, int16_t port, int16_t character) {
  if (port < 0 || port > 2) return -1;
  RegisterBlock r;
  r.ah = function;
  r.al = character;
  r.dl = port;
  bios_call(printer_service_number, r, r);
  // The mask keeps a status within 0 to 255, so -1 can only mean a refused port.
  return static_cast<int16_t>(r.ah & 0xFF);
}

void blank_cells() {
  std::memset(print_line.cells, ' ', print_line_columns);
  print_line.cells[print_line_columns] = '\0';
}

bool printer_ready() {
  int16_t status = printer_status(report_port);
  // A status of 0x90 has neither error bit and passes; 0x20 or 0x08 fails.
  return status != -1 && (status & (printer_io_error_bit | printer_out_of_paper_bit)) == 0;
}

// The question after a failed test: true to test again.
bool retry_wanted() {
  error_beep();
  const SystemParameters& p = system_parameters;
  centre_on_row(question_row, printer_question, p.bold_fg, p.bold_bg);
  show_prompt(printer_prompt);
  // Unattended, nothing can be printed: the run ends at the wait below, and
  // the question goes where someone will read it.
  if (!key_can_come()) std::fprintf(stderr, "%s\n%s\n", printer_question, printer_prompt);
  for (;;) {
    KeyPress key = next_key();
    // Keys of another kind are skipped before their code is compared, since the code could equal
    // that of a letter.
    if (key.kind != ordinary_key) continue;
    if (key.code == 'Y' || key.code == 'y') return true;
    if (key.code == 'N' || key.code == 'n' || key.code == escape_character) return false;
  }
}

// The page set-up of a LaserJet: 60 lines of text, a top margin of 2 lines.
void send_page_setup() {
  print_escape();
  print_text("&l60fl2E");
}

}  // namespace

int16_t print_char(int16_t port, char ch) {
  // Through signed char, a character above 127 becomes negative whether or not plain char is
  // signed: 0xC4 becomes -60, whose low byte is still 0xC4.
  return printer_call(print_function, port, static_cast<int16_t>(static_cast<signed char>(ch)));
}

int16_t printer_status(int16_t port) { return printer_call(status_function, port, 0); }

int16_t printer_port_init(int16_t port) { return printer_call(initialise_function, port, 0); }

void print_text(const char* text) {
  for (; *text != '\0'; ++text) {
    // A carriage return already in the text is sent as it is, so "\r\n" goes out as two carriage
    // returns and a line feed.
    if (*text == '\n') print_char(report_port, '\r');
    print_char(report_port, *text);
  }
}

int16_t print_carriage_return() { return print_char(report_port, '\r'); }
int16_t print_line_feed() { return print_char(report_port, '\n'); }
int16_t print_form_feed() { return print_char(report_port, '\f'); }
int16_t print_escape() { return print_char(report_port, escape_character); }

void printer_reset() { print_text("\x1b@"); }

void line_put(int16_t column, const char* text) {
  // A zero in the first cell marks a buffer not yet used. Stored text never contains a zero, so
  // this cannot wipe a line that is half built.
  if (print_line.cells[0] == '\0') blank_cells();
  if (column > last_print_column) {
    print_text(print_line.cells);
    print_carriage_return();
    print_line_feed();
    blank_cells();
    return;
  }
  // A negative column, 79 or 80 fails the test at once and stores nothing; at column 70 a text of
  // 12 characters keeps its first 9.
  for (int c = column; c >= 0 && c < print_line_columns && *text != '\0'; ++c, ++text)
    print_line.cells[c] = *text;
}

int16_t printer_ready_check() {
  while (!printer_ready()) {
    if (!retry_wanted()) return 1;
  }
  // Sent only once the port has tested ready, and the match is exact: "hpl" gets no page set-up.
  if (std::strcmp(system_parameters.printer_type, "HPL") == 0) send_page_setup();
  const SystemParameters& p = system_parameters;
  // Both question rows are blanked even when no question was shown, so whatever stood there is
  // lost.
  for (int16_t row = question_row; row <= prompt_row; ++row) {
    set_cursor(row, 0);
    write_cells(screen_columns, ' ', p.screen_fg, p.screen_bg);
  }
  return 0;
}

void error_beep() { tone(500, 4); }
