// Gives the terminal back when the process is stopped by a signal.
//
// While guarded, SIGINT, SIGTERM, SIGHUP and the crash signals SIGSEGV,
// SIGBUS, SIGFPE, SIGILL and SIGABRT first write the reset text to the
// terminal and put back the terminal modes saved when the guard was set;
// then the signal goes on to whatever handled it before (the default action
// ends the process): a signal sent by someone is raised again, a fault
// recurs when the faulting instruction runs again. Only async-signal-safe
// calls are made in the handler.
#pragma once

#include <string_view>

// Saves the modes of terminal `fd` (as they are now, before the terminal is
// taken over) and installs the handlers. Calling it again while guarded
// changes nothing.
void guard_terminal(int fd);

// The bytes that undo the terminal's screen modes (alternate screen, hidden
// cursor, colours, keypad mode). Kept up to 255 bytes.
void set_terminal_reset_text(std::string_view text);

// Puts back the handlers that were there before guard_terminal.
void release_terminal_guard();
