/*
 * Passes the command-line words, without the program name, on to run_zelmsg.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/zelmsg/zelmsg.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  return run_zelmsg(words, std::cout, std::cerr);
}
