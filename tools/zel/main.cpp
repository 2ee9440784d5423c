#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/platform_start.h"
#include "platform/standard_output.h"
#include "tools/zel/zel.h"

int main(int argc, char** argv) {
  CheckedStandardOutput output;
  std::vector<std::string> words(argv + 1, argv + argc);
  // Only the menu draws a screen of zel's own; the programs it starts draw theirs.
  if (shows_menu(words))
    platform_start();
  else
    platform_start_without_screen();
  bool terminal =
      std::getenv("ZEL_KEYS") == nullptr && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
  int status = finish_program(run_zel(words, find_launcher(terminal), std::cout, std::cerr));
  return output.finish(status, "zel", std::cerr);
}
