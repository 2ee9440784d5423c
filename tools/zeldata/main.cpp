#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_start.h"
#include "tools/zeldata/zeldata.h"

int main(int argc, char** argv) {
  // Today is the platform's: ZEL_CLOCK when it is set, as for the other programs.
  std::string error;
  if (!platform_start_clock(error)) {
    std::cerr << "zeldata: " << error << "\n";
    return 2;
  }
  std::vector<std::string> words(argv + 1, argv + argc);
  return run_zeldata(words, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
