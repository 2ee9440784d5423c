/*
 * Turns a day and a choice of report, series or utility into the argument list for a program.
 * Reports and series share the start key, day and group; utilities and set-up share one builder
 * and differ in the set-up character and function. Nothing is checked here, so the day must be
 * settled beforehand.
 */
#include "tools/zel/command_lines.h"

namespace {

const char start_key[] = "S";
const char report_group[] = "3";
constexpr int series_item = 10;

// The items are not the enum's own values, so reordering Report leaves them unchanged. -1 is
// reached only by a value outside the enum.
int report_item(Report report) {
  switch (report) {
    case Report::expert:
      return 0;
    case Report::actions:
      return 1;
    case Report::weighted:
      return 2;
    case Report::master:
      return 3;
    case Report::long_list:
      return 6;
    case Report::review:
      return 7;
  }
  return -1;
}

std::vector<std::string> sysutil_line(int16_t day, char setup, int function, const Display& d) {
  return {start_key,
          std::to_string(day),
          std::string(1, setup),
          std::to_string(function),
          std::to_string(d.mode),
          std::to_string(d.adapter),
          std::to_string(d.monitor)};
}

}  // namespace

// The position in this array is the flag's position in a series, so its order must stay that of
// the flags.
const Report series_order[series_reports] = {Report::expert, Report::actions, Report::weighted,
                                             Report::long_list, Report::review};

std::optional<int> series_position(Report report) {
  for (int i = 0; i < series_reports; ++i) {
    if (series_order[i] == report) return i;
  }
  return std::nullopt;
}

std::vector<std::string> report_arguments(int16_t day, Report report) {
  return {start_key, std::to_string(day), report_group, std::to_string(report_item(report))};
}

std::vector<std::string> series_arguments(int16_t day, const SeriesFlags& flags) {
  std::string group = report_group;
  // The flags follow the group digit: true, false, true, false, true gives "3YNYNY".
  for (bool flag : flags) group += flag ? 'Y' : 'N';
  return {start_key, std::to_string(day), group, std::to_string(series_item)};
}

std::vector<std::string> utility_arguments(int16_t day, Utility utility, const Display& display) {
  return sysutil_line(day, '1', static_cast<int>(utility), display);
}

std::vector<std::string> setup_arguments(int16_t day, const Display& display) {
  // The function code is ignored by the set-up; 0 names none.
  return sysutil_line(day, '0', 0, display);
}
