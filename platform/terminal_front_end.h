// The front end that shows the virtual PC on the terminal the program runs
// in (standard input and output), with curses.
//
// It shows the active page in the top-left 80 × 25 cells (a 40-column mode in
// the left 40): each code page 437 character as its Unicode character (in a
// locale that is not UTF-8, or for a character the terminal would not show
// one cell wide, the line-drawing set and ASCII look-alikes), each attribute
// as colours, and the cursor at its place, hidden, as an underline or as a
// block (terminal_look.h says which). Changes are shown when the program
// waits for a key or for time, and otherwise at most every 30 ms, redrawing
// only the cells that changed. A terminal smaller than 80 × 25 shows a notice
// instead until it is made larger; keys typed meanwhile are dropped, all but
// the break keys. Keys become BIOS keystrokes as terminal_keys.h tells. A
// tone with a frequency rings the terminal's bell once; the wait itself is
// not the front end's.
//
// The terminal is set up when the front end is made (raw mode, so Ctrl-C is
// a key and raises no signal) and given back at shut_down, at exit and on the
// signals of signals.h. Only the character type of the locale is taken from
// the environment, so number formatting keeps the C locale. After shut_down
// the next operation takes the terminal over again.
#pragma once

#include <memory>

#include "platform/front_end.h"

// Ends the process with status 2 and a message on standard error when the
// terminal cannot show a full screen (an unknown or a "dumb" TERM). When the
// terminal's input ends while the program waits for a key, the terminal is
// given back and the process ends with status 3 and a message.
std::unique_ptr<FrontEnd> make_terminal_front_end();
