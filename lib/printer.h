// Printer output: every printed byte goes to printer port 0 through the BIOS
// printer service (17h). Reports build their lines in the one program-wide
// print line of 79 columns and end each line by putting at column 81; before
// a report, printer_ready_check tests the port and lets the user retry.
#pragma once

#include <cstdint>

constexpr int print_line_columns = 79;
constexpr int end_of_line_column = 81;

// Cells 0 to 78 and a terminating zero; all zero until first used.
struct PrintLine {
  char cells[print_line_columns + 1];
};
extern PrintLine print_line;

// The bits of the status byte that say the printer cannot print.
constexpr int16_t printer_io_error_bit = 0x08;
constexpr int16_t printer_out_of_paper_bit = 0x20;

// BIOS printer functions on port 0 to 2: the status byte the BIOS returns,
// or -1 for any other port.
int16_t print_char(int16_t port, char ch);
int16_t printer_status(int16_t port);
int16_t printer_port_init(int16_t port);

// Every character to port 0; a line feed goes as carriage return, line feed.
void print_text(const char* text);
int16_t print_carriage_return();
int16_t print_line_feed();
int16_t print_form_feed();
int16_t print_escape();
// ESC @.
void printer_reset();

// Column 0 to 80: the text overwrites the cells from the column, cut after
// column 78. Column above 80: prints the 79 cells, CR LF, and blanks them.
void line_put(int16_t column, const char* text);

// 0 when port 0 is ready (after sending the page set-up of printer type
// "HPL"); otherwise a beep and a two-line question on rows 23 and 24, 'Y'
// tests again, 'N' or ESC give 1.
int16_t printer_ready_check();

// 500 Hz for 4 clock ticks.
void error_beep();
