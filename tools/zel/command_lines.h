// The command lines the launcher starts the suite's two programs with.
//
//   exprpt S DAY GROUP ITEM
//     group "3" and an item: 0 Expert Analysis, 1 Action List, 2 Weighted
//     Action List, 3 Master Security List, 6 Long Expert List, 7 Signal
//     Review; item 10 a series: GROUP is "3" and five flags, a 'Y' at
//     characters 1 to 5 printing the Expert Analysis, the Action List, the
//     Weighted Action List, the Long Expert List and the Signal Review, in
//     that order, straight to the printer.
//   sysutil S DAY SETUP FUNCTION DISPLAY ADAPTER MONITOR
//     SETUP "0" runs the first-time set-up, "1" the utility of FUNCTION: 1
//     System Parameters, 2 Messages, 3 Holiday Designation, 4 Color
//     Selection. DISPLAY 3 is a colour text display; ADAPTER 1 Hercules,
//     5 VGA; MONITOR 1 a colour monitor.
//
// DAY is the analysis date as a day number. Every argument is made here
// from numbers and fixed letters: no text a user typed reaches a command
// line.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class Report { expert, long_list, actions, weighted, review, master };

// The reports of a series, in the order of the flags.
constexpr int series_reports = 5;
using SeriesFlags = std::array<bool, series_reports>;
extern const Report series_order[series_reports];

// The flag of a report in a series; nothing for the Master Security List,
// which is never part of one.
std::optional<int> series_position(Report report);

enum class Utility { parameters = 1, messages = 2, holidays = 3, colours = 4 };

// What the utilities program is told of the display.
struct Display {
  int16_t mode = 3;
  int16_t adapter = 5;
  int16_t monitor = 1;
};
constexpr Display colour_display{3, 5, 1};
constexpr Display monochrome_display{7, 1, 0};

std::vector<std::string> report_arguments(int16_t day, Report report);
std::vector<std::string> series_arguments(int16_t day, const SeriesFlags& flags);
std::vector<std::string> utility_arguments(int16_t day, Utility utility, const Display& display);
std::vector<std::string> setup_arguments(int16_t day, const Display& display);
