// The command line the suite's menu shell starts the utilities program
// with, seven arguments after the program name:
//   1 start key        must begin with 'S'
//   2 analysis date    a day number (read, not used here)
//   3 set-up flag      '0' runs the first-time set-up
//   4 function code    '1' parameters, '2' messages, '3' holidays, '4' colours
//   5 display mode     3: a colour text display
//   6 adapter code     1 Hercules, 2 CGA, 3 EGA, 5 VGA
//   7 colour monitor   1: a colour monitor is attached
// A missing argument reads as empty text. Numbers are read from their
// leading characters: an optional sign, then digits (none reads as 0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CommandLine {
  std::string start_key;
  int16_t analysis_date = 0;
  std::string setup_flag;
  std::string function_code;
  int16_t display_mode = 0;
  int16_t adapter_code = 0;
  int16_t colour_monitor = 0;
};

CommandLine read_command_line(const std::vector<std::string>& arguments);

// The leading signed decimal number of a text, held to 16 bits.
int16_t leading_integer(const std::string& text);

// The display the menu shell reported, program-wide for the run: the
// first-time set-up chooses its colours by them, colour selection its
// samples.
extern int16_t display_mode;
extern int16_t adapter_code;
extern int16_t colour_monitor;

constexpr int16_t colour_text_mode = 3;
constexpr int16_t ega_adapter = 3;
constexpr int16_t vga_adapter = 5;

// A colour monitor on an EGA or VGA: what the plot colours need.
bool plot_colours_shown(int16_t adapter, int16_t monitor);
