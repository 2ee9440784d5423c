#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "platform/standard_output.h"
#include "tools/zeldata/zeldata.h"

int main(int argc, char** argv) {
  CheckedStandardOutput output;
  std::vector<std::string> words(argv + 1, argv + argc);
  int status = run_zeldata(words, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
  return output.finish(status, "zeldata", std::cerr);
}
