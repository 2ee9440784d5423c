// Terminal input as BIOS keystrokes (character, scan code).
//
// The terminal front end reads with the curses wide-character reader, which
// gives either a character or a function-key code. Ordinary characters keep
// their code with the scan code of their key on a US keyboard; control
// characters are the Ctrl-letters with the scan code of the letter, except
// Enter (13, also for a line feed), Tab (9), Backspace (8, also for the 127
// many terminals send), Esc (27) and Ctrl-C (3, the break key: no signal is
// raised in the terminal's raw mode). A NUL byte, which is what a line break
// condition (and Ctrl-@) reads as in raw mode, is Ctrl-Break: the BIOS's empty
// keystroke (0, 0). Characters beyond ASCII become their code page 437 code
// with scan code 0, as the PC gives keys typed with Alt and the keypad.
// Extended keys have character 0 and their scan code: F1 59 ... F10 68,
// Home 71, Up 72, PgUp 73, Left 75, Right 77, End 79, Down 80, PgDn 81,
// Ins 82, Del 83, Shift-Tab 15, Ctrl-Left 115, Ctrl-Right 116, Ctrl-End 117,
// Ctrl-PgDn 118, Ctrl-Home 119, Ctrl-PgUp 132. Shift with a cursor or
// editing key gives the key itself, as the BIOS does; the keypad's corner
// keys are Home, PgUp, End and PgDn.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/machine.h"

struct TerminalInput {
  bool function_key = false;  // code is a curses key code, else a character
  uint32_t code = 0;
};

// The curses key codes of the Ctrl-cursor keys on this terminal, which have
// no fixed code of their own (0 when the terminal has no such key).
struct ControlKeyCodes {
  int left = 0, right = 0, home = 0, end = 0, page_up = 0, page_down = 0;
};

// The keystroke of one input, or nothing for input that has none (a mouse
// event, a key the PC keyboard lacks, a character outside code page 437).
std::optional<Keystroke> keystroke_for_input(TerminalInput input, const ControlKeyCodes& keys);

// With curses set up: finds the codes of the Ctrl-cursor keys from the
// terminal description (the extended names kLFT5, kRIT5, kHOM5, kEND5,
// kPRV5, kNXT5), and teaches curses the common xterm sequences of those keys
// that the description lacks.
ControlKeyCodes find_control_key_codes();
