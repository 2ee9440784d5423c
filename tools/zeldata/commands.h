// The commands of zeldata. Each takes its parsed command line, writes its
// result on `out` and its messages on `err`, and returns the exit status.
#pragma once

#include <ostream>
#include <set>
#include <string>

#include "tools/zeldata/arguments.h"

enum ExitStatus { exit_done = 0, exit_failed = 1, exit_usage = 2 };

struct Command {
  const char* name;
  const char* usage;  // the line after "zeldata "
  const char* help;   // what the command does, its options
  std::set<std::string> value_options;
  std::set<std::string> flags;
  size_t positional;  // how many positional arguments it takes
  int (*run)(const Arguments& arguments, std::ostream& out, std::ostream& err);
  bool more_positional = false;  // the last positional argument may repeat
};

extern const Command init_command;
extern const Command add_command;
extern const Command remove_command;
extern const Command import_command;
extern const Command list_command;
extern const Command show_command;
extern const Command explain_command;
extern const Command demo_command;
extern const Command check_command;
extern const Command rebuild_command;
extern const Command holidays_command;
extern const Command chart_command;
extern const Command report_command;
extern const Command calibrate_command;
