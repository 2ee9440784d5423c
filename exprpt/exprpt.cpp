/*
 * Reads the command line, sets the shared values the reports rely on and runs either one report or
 * a series. Without a start token beginning with S it prints a line and stops; with one, the
 * values and system parameters are set up even if no report follows. The group argument doubles as
 * the flag string of a series.
 */
#include "exprpt/exprpt.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/price_history.h"
#include "engine/security.h"
#include "exprpt/action_lists.h"
#include "exprpt/expert_lists.h"
#include "exprpt/master_list.h"
#include "exprpt/signal_review.h"
#include "lib/dates.h"
#include "lib/number_text.h"
#include "lib/sysparms.h"

namespace {

const char start_message[] = "Please type DIVE <CR> to Start ZEL Tradevisory";

// The standard text-to-integer reading: leading blanks and a sign, digits
// up to the first other character, 0 without digits; held to 16 bits.
int16_t decimal_argument(const char* text) {
  const long value = std::strtol(text, nullptr, 10);
  // Held to the range before narrowing, so 70000 becomes 32767 instead of wrapping.
  return static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

void run_group_3_item(int16_t item, const char* flags) {
  switch (item) {
    case 0:
      expert_rating_report(0, 1);
      break;
    case 1:
      action_list_report(0, 1);
      break;
    case 2:
      action_list_report(1, 1);
      break;
    case 3:
      master_security_list_report();
      break;
    case 6:
      expert_rating_report(1, 1);
      break;
    case 7:
      signal_review_report(1);
      break;
    case 10:
      run_report_series(flags);
      break;
    default:
      break;
  }
}

}  // namespace

void set_report_values(int16_t analysis_day) {
  analysis_date = analysis_day;
  std::strcpy(date_order, "MDY/");
  decimal_prices = 0;
  for (int i = 0; i < field_map_size; ++i) field_map[i] = static_cast<int16_t>(i);
}

void run_report_series(const char* flags) {
  using Report = int16_t (*)();
  static constexpr Report series[] = {
      [] { return expert_rating_report(0, 0); }, [] { return action_list_report(0, 0); },
      [] { return action_list_report(1, 0); },   [] { return expert_rating_report(1, 0); },
      [] { return signal_review_report(0); },
  };
  const size_t length = std::strlen(flags);
  // Character 0 is the menu group, so the flags start at 1: "3YNYNN" prints the Expert Analysis,
  // then the Weighted Action List. A short string leaves the later reports out.
  for (size_t position = 1; position <= 5; ++position) {
    if (position >= length || flags[position] != 'Y') continue;
    // A nonzero result means the user stopped, which drops the remaining reports too.
    if (series[position - 1]() != 0) return;
  }
}

int run_exprpt(int argc, const char* const* argv) {
  const char* start_token = argc > 1 ? argv[1] : "";
  if (start_token[0] != 'S') {
    std::printf("%s\n", start_message);
    std::fflush(stdout);
    return 0;
  }
  set_report_values(decimal_argument(argc > 2 ? argv[2] : ""));
  load_system_parameters();
  // argv[3] and argv[4] are read below, so both must be there.
  if (argc <= 4) return 0;
  const char* group = argv[3];
  const int16_t item = decimal_argument(argv[4]);
  if (group[0] == '3')
    run_group_3_item(item, group);
  else if (group[0] == '5' && (item == 2 || item == 3))
    run_report_series(group);
  return 0;
}
