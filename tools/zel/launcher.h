// Where the launcher finds the suite's programs and files, and how it runs
// the programs.
#pragma once

#include <string>
#include <vector>

struct Launcher {
  std::string exprpt;          // the report program
  std::string sysutil;         // the utilities program
  std::string message_folder;  // the message files zel init copies
  // zel runs at a terminal; else headless, its keys from a script (ZEL_KEYS).
  bool terminal = false;
};

// The programs beside the launcher's own executable (the bin/ folder of an
// installation prefix or of a build), the message files in ../share/zel
// from there; else both in the prefix the build was configured for.
Launcher find_launcher(bool terminal);

// Runs one of the suite's programs in the current folder, handing it the
// screen and the keys (tools/zel/program_start.h). Its exit status, or -1
// with `error` when it is not there or could not be started.
int run_suite_program(const Launcher& launcher, const std::string& path,
                      const std::vector<std::string>& arguments, std::string& error);
