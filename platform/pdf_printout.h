// A printer that makes a PDF file: the pages of a printer stream (see
// printer_pages.h) drawn on US Letter paper with cairo, in the monospaced
// host font, 10 characters an inch and 6 lines an inch, so that 66 lines fill
// the page. The text is 3 columns (0.3 inch) from the left edge of the paper;
// line l of a page with top margin m lies m + l lines below its top edge.
// Code page 437 codes are drawn as their Unicode characters, and the text
// can be searched and copied.
//
// The file is written whole (see replaced_file.h): a failure never leaves
// half a file.
#pragma once

#include <string>
#include <vector>

#include "platform/printer_pages.h"

// The printer setting of a PDF printer: this, then the file's path.
inline constexpr char pdf_destination_prefix[] = "pdf:";

constexpr double pdf_column_points = 7.2;  // 72 points an inch
constexpr double pdf_line_points = 12;
constexpr int pdf_left_margin_columns = 3;

// What keeps a printout from being written at `path`: empty when the font is
// installed and the file can be made (or replaced); else why not.
std::string pdf_printout_problem(const std::string& path);

// false, with `error` saying why, when the file could not be written.
// requires: at least one page.
[[nodiscard]] bool write_pdf_printout(const std::vector<PrintedPage>& pages,
                                      const std::string& path, std::string& error);
