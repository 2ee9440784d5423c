/*
 * Gives the tool the command-line words and lets the standard output check settle the exit status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/standard_output.h"
#include "tools/zelmsg/zelmsg.h"

int main(int argc, char** argv) {
  CheckedStandardOutput output;
  std::vector<std::string> words(argv + 1, argv + argc);
  return output.finish(run_zelmsg(words, std::cout, std::cerr), "zelmsg", std::cerr);
}
