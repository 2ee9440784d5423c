// The pages a line printer makes of the byte stream it is sent.
//
// A page holds `page_lines` lines of at most `page_columns` cells; the head
// starts at line 0, column 0 of the first page.
//   - A byte 32 ... 255 but 127 is put in the cell under the head, which
//     moves one column on; at column 80 the head first goes to the start of
//     the next line, so long lines wrap and nothing is lost. A blank does not
//     erase what an earlier pass over the line left there (overprinting).
//   - 13 (carriage return) takes the head to column 0; 10 (line feed) to the
//     next line in the same column; after the last line of the text length
//     the page ends and the next starts.
//   - 12 (form feed) ends the page and starts the next at its first line,
//     column 0; on a page where nothing was printed and no line fed (the top
//     of form already) it does nothing, as a page printer does.
//   - 27 (escape) starts a printer command that is read, never printed. The
//     LaserJet commands of the form ESC & l <value> <letter> ... set the page
//     format: "f"/"F" the text length in lines, "e"/"E" the top margin in
//     lines (so ESC & l 6 0 f l 2 E gives 60 lines from line 2); others are
//     read and left alone. ESC E (printer reset) restores the 66 lines of a
//     page and no margin. Any other ESC and one byte (ESC @) is dropped. A
//     page takes the format in force when the first thing is printed or fed
//     on it.
//   - Every other control byte is dropped.
// The page in progress at the end of the stream counts when something was
// printed or fed on it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

constexpr int physical_page_lines = 66;  // 11 inches at 6 lines an inch
constexpr int page_columns = 80;         // 8 inches at 10 characters an inch

struct PrintedPage {
  int top_margin = 0;              // lines left free above the first line
  std::vector<std::string> lines;  // code page 437 cells, trailing blanks cut
};

std::vector<PrintedPage> printed_pages(std::string_view stream);
