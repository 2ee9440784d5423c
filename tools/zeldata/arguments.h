// The command line of one zeldata command: positional arguments, options
// with a value ("--type S" or "--type=S", and "-o FILE" for an option named
// by one letter), flags ("--csv") and --help.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

struct Arguments {
  std::vector<std::string> positional;
  std::map<std::string, std::string> options;  // by name without the dashes
  std::set<std::string> flags;
  bool help = false;
  std::string error;  // a usage fault; empty when the line is well formed
  // Not from the command line: standard error is a terminal, so a long
  // command may show a progress line there.
  bool terminal = false;
};

// `value_options` and `flag_names` are the names the command knows.
Arguments parse_arguments(const std::vector<std::string>& words,
                          const std::set<std::string>& value_options,
                          const std::set<std::string>& flag_names);

// The value of option `name`, or `fallback` when it is not given.
std::string option_or(const Arguments& arguments, const char* name, const std::string& fallback);
