// Key scripts: the keystrokes a headless run types, written as tokens
// separated by blanks.
//
// A token is a single character (standing for itself; characters 128 to 255
// written in UTF-8 as their code page 437 equivalents), or a key name in
// angle brackets as listed in key_tokens.h, matched case-blind. A leading "~"
// (in a token of more than one character) marks a key typed ahead: it goes
// into the keyboard buffer at the program's next keyboard operation, where
// polls see it; the other keys are handed over one at a time when the program
// waits for a key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine.h"

struct ScriptKey {
  Keystroke key;
  bool typed_ahead = false;
};

struct KeyScript {
  std::vector<ScriptKey> keys;
};

// The script, or nothing with `error` naming the first token that is not a
// key.
std::optional<KeyScript> parse_key_script(std::string_view text, std::string& error);

// The tokens of a script, separated by blanks, that parse back into it: a
// printable character as itself, other keys by name. A keystroke that no
// token stands for (none that a script made) is left out.
std::string format_key_script(const KeyScript& script);
