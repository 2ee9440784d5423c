#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/platform_start.h"
#include "platform/standard_output.h"
#include "tools/zeldata/zeldata.h"

int main(int argc, char** argv) {
  CheckedStandardOutput output;
  // Today is the platform's: ZEL_CLOCK when it is set, as for the other programs.
  std::string error;
  if (!platform_start_clock(error)) {
    std::cerr << "zeldata: " << error << "\n";
    return 2;
  }
  std::vector<std::string> words(argv + 1, argv + argc);
  int status = run_zeldata(words, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
  return output.finish(status, "zeldata", std::cerr);
}
