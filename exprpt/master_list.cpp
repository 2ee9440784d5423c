/*
 * Prints the security list record by record while walking it, with no ranking or filtering, and
 * starts a new page whenever the line count passes its limit. The printer check and reset come
 * before the list is opened, so giving up there prints nothing.
 */
#include "exprpt/master_list.h"

#include "engine/security.h"
#include "exprpt/report_pages.h"
#include "exprpt/security_walk.h"
#include "lib/dates.h"
#include "lib/printer.h"

namespace {

constexpr int header_lines = 5;
constexpr int last_line_of_page = 54;
constexpr int16_t today_style = 3;

void print_record(const SecurityRecord& r) {
  print_at(7, r.symbol);
  print_at(16, r.name);
  print_at(54, r.security_type);
  print_at(57, r.market);
  print_at(60, r.group);
  print_at(63, r.op);
  print_at(66, r.status);
  print_at(70, r.first_date);
  end_print_line();
}

}  // namespace

void print_master_header(int16_t page) {
  print_at(32, program_title);
  end_print_line();
  print_at(30, "Master Security List");
  print_at(71, "Page ");
  print_number_at(76, page);
  end_print_line();
  char today[32] = "";
  format_today(today, today_style);
  print_at(36, today);
  end_print_line();
  end_print_line();
  print_at(7, "symbol   name");
  print_at(54, "tp mk gp op sc  1st date");
  end_print_line();
  end_print_line();
}

int16_t master_security_list_report() {
  show_printing_window({5, 10, 22, 58, " Master Security List Report ", 7, 34, "Printing...."});
  if (printer_ready_check() == 1) return 1;
  printer_reset();
  OpenSecurityList list;
  int16_t page = 1;
  print_master_header(page);
  int lines = header_lines;
  EscapeStops escape;
  walk_security_list(escape, [&](const char*, const SecurityRecord& record) {
    // Counting from 5, a page takes records until the count reaches 55, which is 50 of them.
    // Testing before printing rather than after means that exactly 50 records bring no second page
    // holding only a header.
    if (lines > last_line_of_page) {
      print_form_feed();
      print_master_header(++page);
      lines = header_lines;
    }
    print_record(record);
    ++lines;
  });
  print_form_feed();
  return 0;
}
