// The screens and printed pages of the expert rating lists: the computing
// screen the pass draws on, the lists written on screen or paper, the two
// printed reports and the viewer.
#pragma once

#include <array>
#include <cstdint>

#include "exprpt/expert_lists.h"
#include "exprpt/ranking.h"
#include "exprpt/report_pages.h"

// Frame titled " Expert Analysis " or " Long Expert List ", separators in
// columns 12 and 51, one row per active stock (ticker at column 2, name at
// 14) scrolling past row 22, its ratings at columns 55 and 66. ESC stops.
class ExpertComputingScreen : public ExpertPassProgress {
 public:
  explicit ExpertComputingScreen(bool long_list);
  void security_shown(const SecurityRecord& record) override;
  void ratings_shown(float upside, float downside) override;
  bool stop_requested() override;

 private:
  ScrollingRows rows_;
};

// Writes list `list` of length n (order entries (list - 1) n ...) up to its
// first empty entry: on screen its title on row 6 and its rows from row 8,
// on paper the current print line ended, a title line and a line per row.
// Each row's op and name come from the security list (kept open). `stop`
// becomes true when ESC was pressed; the section then ends after that row.
void write_list_section(int16_t list, int16_t n, bool to_screen, bool long_list, bool& stop);

// The title a list's section has on paper: the Expert Analysis's eight, or
// "Upside Rating" and "Downside Rating" of the Long Expert List.
const char* printed_list_title(int16_t list, bool long_list);

// The six numbers a row shows: the integer parts of its er and rsi, and its
// two price changes and two volume measures scaled to the run's ranges.
std::array<int, 6> printed_row_numbers(const RankedRow& row);

// Print the report of the current ranking table on two pages, with the
// printer check first. 0 when printed, 1 when the check was given up or ESC
// stopped the printing.
int16_t print_expert_analysis(int16_t report_date);
int16_t print_long_expert_list(int16_t report_date);

// The viewer: the Expert Analysis in 8 pages of one list, the Long Expert
// List in 10 pages of 10 rows (5 upside, 5 downside); PgDn, PgUp, 'P'
// prints, ESC leaves.
void show_rating_pages(int16_t report_date, int16_t long_list);
