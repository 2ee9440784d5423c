/*
 * Turns the argument list into typed fields; a missing argument becomes empty text, which reads as
 * 0 where a number is wanted.
 */
#include "sysutil/command_line.h"

#include <cstdint>

// read_command_line returns its values in a CommandLine and leaves these three alone.
int16_t display_mode = 0;
int16_t adapter_code = 0;
int16_t colour_monitor = 0;

int16_t leading_integer(const std::string& text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int32_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    // Holding the value at 32768 after each digit keeps long numbers from overflowing 32 bits and
    // still lets -32768 through; a positive 32768 is cut to 32767 below.
    if (value > INT16_MAX + 1) value = INT16_MAX + 1;
  }
  if (negative) value = -value;
  if (value > INT16_MAX) value = INT16_MAX;
  return static_cast<int16_t>(value);
}

CommandLine read_command_line(const std::vector<std::string>& arguments) {
  auto argument = [&](size_t position) {
    return position <= arguments.size() ? arguments[position - 1] : std::string();
  };
  CommandLine c;
  c.start_key = argument(1);
  c.analysis_date = leading_integer(argument(2));
  c.setup_flag = argument(3);
  c.function_code = argument(4);
  c.display_mode = leading_integer(argument(5));
  c.adapter_code = leading_integer(argument(6));
  c.colour_monitor = leading_integer(argument(7));
  return c;
}

bool plot_colours_shown(int16_t adapter, int16_t monitor) {
  return monitor == 1 && (adapter == ega_adapter || adapter == vga_adapter);
}
