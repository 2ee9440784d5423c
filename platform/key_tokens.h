// The names of keys and the BIOS keystrokes (character, scan code) they
// stand for, as key scripts write them and as front ends report them.
//
// Named keys: <Enter> 13/1Ch, <Esc> 27/01h, <Tab> 9/0Fh, <Bksp> 8/0Eh,
// <Space> 32/39h, <F1> to <F10> 0/59 to 68, <Home> 0/71, <Up> 0/72, <PgUp>
// 0/73, <Left> 0/75, <Right> 0/77, <End> 0/79, <Down> 0/80, <PgDn> 0/81,
// <Ins> 0/82, <Del> 0/83, <C-Left> 0/115, <C-Right> 0/116, <C-End> 0/117,
// <C-PgDn> 0/118, <C-Home> 0/119, <C-PgUp> 0/132, <C-A> to <C-Z> the control
// codes 1 to 26 with their letter's scan code (<C-C> is character 3, the
// break), <Break> 0/0 (Ctrl-Break), <lt> for '<'.
//
// Printable characters (32 to 126) carry the scan code of their key on a US
// keyboard; characters 128 to 255 carry scan code 0.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/machine.h"

struct KeyToken {
  const char* name;  // without the angle brackets, for example "PgUp"
  Keystroke key;
};

// Every named key, in the order of the list above.
std::span<const KeyToken> key_tokens();

// The keystroke of a name (without brackets), matched case-blind.
std::optional<Keystroke> named_key(std::string_view name);

// The keystroke typing `character` gives.
Keystroke character_key(uint8_t character);
