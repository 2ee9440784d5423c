#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/settings.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/zeldata.h"

int main(int argc, char** argv) {
  // Today is the platform's: ZEL_CLOCK, when it is set, as for every program.
  std::optional<DateTime> clock;
  std::string error;
  if (!read_clock_setting(std::getenv, clock, error)) {
    std::cerr << "zeldata: " << error << "\n";
    return exit_usage;
  }
  if (clock) use_virtual_clock(*clock);
  std::vector<std::string> words(argv + 1, argv + argc);
  return run_zeldata(words, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
