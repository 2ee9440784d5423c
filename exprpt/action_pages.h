// The screens and printed pages of the action lists: the computing screen,
// the printed list with its page headers and the viewer.
#pragma once

#include <cstdint>
#include <vector>

#include "exprpt/action_lists.h"
#include "exprpt/report_pages.h"

inline constexpr char action_list_prompt[] = "Press P key to print or ESC key to exit action list.";

// Frame titled " Weighted Action List " or " Action List ", separators in
// columns 13 and 51; each active stock on the current row (ticker 2, op 11,
// name 15), its signal, ER and price when listed, the row then advancing and
// scrolling past row 22; a row not listed is used again. ESC stops.
class ActionComputingScreen : public ActionPassProgress {
 public:
  explicit ActionComputingScreen(bool weighted);
  void security_shown(const char* ticker, const SecurityRecord& record) override;
  void entry_listed(const ActionEntry& entry) override;
  void security_not_listed() override;
  void ratio_shown(const char* ratio_text) override;
  bool stop_requested() override;

 private:
  bool weighted_;
  ScrollingRows rows_;
};

// Prints the entries, 54 to a page, each page under its header; with
// check_printer the printer check and reset come first. Nothing for an
// empty list (0). 1 when the check was given up or ESC stopped it, else 0.
int16_t print_action_list(int16_t weighted, int16_t report_date,
                          const std::vector<ActionEntry>& entries, bool check_printer,
                          const char* ratio_text);
void print_action_header(int16_t weighted, int16_t report_date, int page, const char* ratio_text);

// The viewer on the computing screen: pages of 18 (weighted) or 20 entries,
// the ratio text under the last one; PgDn, PgUp, 'P' prints with the printer
// check, ESC leaves. Nothing for an empty list.
void show_action_pages(int16_t weighted, int16_t report_date, int16_t count,
                       const std::vector<ActionEntry>& entries, const char* ratio_text);
// Clears the entry area and writes the page's entries from `first` on.
void draw_action_page(int16_t weighted, const std::vector<ActionEntry>& entries, size_t first);
