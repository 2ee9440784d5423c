// The report program: start-up and dispatch.
//
// Command line (arguments counted from 1): the start token, whose first
// character must be 'S'; the analysis date as a day number; the menu group
// ('3' or '5') followed by the report flags of a series; the item number.
// Group '3' runs one report by item (0 Expert Analysis, 1 Action List,
// 2 Weighted Action List, 3 Master Security List, 6 Long Expert List,
// 7 Signal Review, 10 a series); group '5' runs a series for items 2 and 3.
#pragma once

#include <cstdint>

// The whole program after platform_start: `argv` as main gets it, the
// program name first. A wrong or missing start token writes one line to
// standard output and touches nothing else. Returns 0 in every case.
int run_exprpt(int argc, const char* const* argv);

// The process-wide values every report relies on, as start-up sets them
// before it loads the parameters: analysis_date, date_order "MDY/",
// decimal_prices 0 and the field map entry i = i. Other callers of the
// passes (the data tool's export) set them the same way.
void set_report_values(int16_t analysis_day);

// For each of characters 1 to 5 of `flags` that is 'Y', in order: Expert
// Analysis, Action List, Weighted Action List, Long Expert List, Signal
// Review, each straight to the printer; a report the user stopped ends the
// series.
void run_report_series(const char* flags);
