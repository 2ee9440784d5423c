// zel: the way into the suite. It makes installations, shows the suite's
// main menu and runs any report or utility by name, starting the report
// program (exprpt) and the utilities program (sysutil) with the command
// lines they expect, for an analysis date given as a calendar date.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "tools/zel/launcher.h"

// `words` are the arguments after the program name. Returns the exit
// status: that of the program started, 0 for a menu left with ESC, 1 for a
// failure, 2 for a usage fault.
int run_zel(const std::vector<std::string>& words, const Launcher& launcher, std::ostream& out,
            std::ostream& err);

// Whether the words show the main menu (the only command that draws a
// screen of zel's own).
bool shows_menu(const std::vector<std::string>& words);
