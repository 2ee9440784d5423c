// Start and end of a program on the virtual PC.
//
// platform_start, called first by every program, reads every setting (see
// settings.h) once. A malformed setting ends the run at once with its
// message on standard error and exit status 2, before the screen or the
// terminal is touched. Otherwise it sets up the clock, the printer, the drive
// map and the front end: headless when ZEL_KEYS is set or standard input or
// output is not a terminal, else the terminal, which is taken over only at
// the program's first screen or keyboard operation.
//
// At exit ZEL_KEYS_LEFT gets the keys of the script not taken, the front end
// gives the terminal back, ZEL_SCREEN gets the final screen and the printer
// destinations are closed, their failures reported. A program's main ends
// with finish_program, which does this work before the exit and turns a
// lost printout into the exit status exit_printout_lost; a program that
// ends by exit() gets the same work done at exit, its status unchanged.
#pragma once

#include "platform/settings.h"

void platform_start();

// Something sent to the printer was not delivered (see printer_ports.h).
constexpr int exit_printout_lost = 4;

// The end of the run (the work described above), done once. Returns the
// program's exit status: `status`, or exit_printout_lost when `status` is 0
// and the printout was lost.
int finish_program(int status);

// The same start for a program that shows no screen of its own but starts
// programs that do (the launcher's commands): ZEL_SCREEN is not written at
// exit, so it keeps the screen the last of them left.
void platform_start_without_screen();

// The start of a tool that takes only the clock from the platform (it shows
// no screen and prints nothing): ZEL_CLOCK alone is read and the clock set
// up from it, the other settings are not looked at. False, with the message
// in `error`, when the value is malformed.
[[nodiscard]] bool platform_start_clock(std::string& error);

// platform_start's work after the settings were read; `interactive` says
// whether standard input and output are terminals.
void apply_settings(const Settings& settings, bool interactive);
