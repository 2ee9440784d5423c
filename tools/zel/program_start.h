// Starting the suite's programs: each a child process started with an
// argument vector (never through a shell) in the current folder, the
// launcher waiting until it ends.
//
// The screen and the keys go over to the program. At a terminal the
// launcher gives the terminal back first and takes it over again at its own
// next screen operation. In a headless run the program is given the keys of
// the launcher's script not used yet (ZEL_KEYS) and hands back the ones it
// did not take (ZEL_KEYS_LEFT), so that one script drives the launcher and
// every program it starts.
#pragma once

#include <optional>
#include <string>
#include <vector>

// A variable of the program's environment set to a value, or unset.
struct EnvironmentChange {
  std::string name;
  std::optional<std::string> value;
};

enum class ProgramKeys {
  terminal,   // the program takes the terminal
  handed_on,  // the program types the keys left in the launcher's script
  own,        // the changes give the program its keys; the launcher's stay
};

// The program's exit status, 128 + the signal that ended it, or -1 with
// `error` when it could not be started. The environment is the launcher's
// with `changes` made.
int run_program(const std::string& path, const std::vector<std::string>& arguments,
                ProgramKeys keys, const std::vector<EnvironmentChange>& changes,
                std::string& error);
