// Keystrokes through the BIOS keyboard service (int 16h).
//
// A keystroke is reported as a kind and a code: kind 0 with the character
// (1 to 255 except 3; Enter 13, Esc 27, Backspace 8, Tab 9), kind 1 with the
// scan code of an extended key (F1 59 ... F10 68, Home 71, Up 72, PgUp 73,
// Left 75, Right 77, End 79, Down 80, PgDn 81, Ins 82, Del 83), or kind 1
// with code 3 for break (Ctrl-C, or Ctrl-Break's empty keystroke). The
// kinds and codes are named in platform/key_codes.h.
#pragma once

#include <cstdint>

#include "platform/key_codes.h"

// One keystroke as read_key reports it.
struct KeyPress {
  int16_t kind = ordinary_key;
  int16_t code = 0;

  bool is_character(int16_t character) const { return kind == ordinary_key && code == character; }
  bool is_extended(int16_t scan) const { return kind == extended_key && code == scan; }
};

// 1 when a keystroke is waiting (left in the buffer), else 0.
int16_t key_waiting();

// Waits for and takes one keystroke; returns its kind and sets `code`.
int16_t read_key(int16_t& code);

// -1 when no keystroke is waiting, else read_key's result. Never waits.
int16_t poll_key(int16_t& code);

// read_key's keystroke as one value.
KeyPress next_key();

// Whether a keystroke can still come: one is waiting, or the front end can
// deliver more (a terminal always; a key script while it has keys left).
// Asked before a wait that would otherwise end a run without keys.
bool key_can_come();

// Takes a waiting keystroke, if any: 1 when it was an ordinary Esc, else 0
// (any other keystroke is dropped).
int16_t escape_pressed();

// Takes and drops every keystroke waiting, so that the next read waits for
// a key pressed from now on.
void discard_keys();
