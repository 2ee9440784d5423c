/*
 * Passes the arguments after the program name to run_zeldata and returns its result.
 */
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "tools/zeldata/zeldata.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return run_zeldata(words, std::cout, std::cerr, isatty(STDERR_FILENO) == 1);
}
