// The Messages utility: the communications error log "COMM.ER" listed in a
// framed window a screen page at a time, then, on request, printed as the
// "Communications Error Message Report" and erased.
#pragma once

#include <cstdint>

// The listing and the two questions; `title` heads the printed pages.
void show_messages(const char* title);

// Prints the whole log, 51 lines a page, each page under its header and
// ended by a form feed; ESC stops it before the next line. A printer that
// reports an I/O error or no paper, or a log that cannot be read, gives
// "Your printer is not available, hit any key." instead.
void print_error_report(const char* title);

// The four header lines of page `page`.
void print_report_header(const char* title, int16_t page);
