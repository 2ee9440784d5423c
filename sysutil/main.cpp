/*
 * Starts the platform first, then passes the arguments after the program name to run_sysutil.
 */
#include <iostream>
#include <string>
#include <vector>

#include "platform/platform_start.h"
#include "sysutil/sysutil.h"

int main(int argc, char** argv) {
  platform_start();
  std::vector<std::string> arguments(argv + 1, argv + argc);
  return finish_program(run_sysutil(arguments, std::cout));
}
