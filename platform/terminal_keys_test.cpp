/*
 * Feeds single inputs to keystroke_for_input and checks the keystrokes that come out. The main
 * test is a table that also passes each result through reported, so that it covers what a program
 * reading the keyboard would be told. The other tests cover inputs that must give nothing. Curses
 * is used only for its key constants and is never started, so the codes of the Ctrl-cursor keys
 * are made up here.
 */
#include "platform/terminal_keys.h"

#include <gtest/gtest.h>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace {

// The kind and code the keyboard reader reports for a keystroke: an extended
// key gives kind 1 and its scan code (3 for the empty keystroke of
// Ctrl-Break), character 3 gives kind 1 and 3 (break), any other character
// kind 0 and itself.
std::pair<int, int> reported(Keystroke k) {
  // F1 (0, 59) becomes {1, 59}, while (0, 0) and character 3 both become {1, 3}, so the two break
  // keys are reported alike.
  if (k.character == 0) return {1, k.scan == 0 ? 3 : k.scan};
  return {k.character == 3 ? 1 : 0, k.character};
}

// Codes a terminal might give the Ctrl-cursor keys.
const ControlKeyCodes control_keys = {600, 601, 602, 603, 604, 605};

// One row of the table: the input, the keystroke expected for it, and then the kind and code
// expected from reported.
struct KeyCase {
  const char* name;
  TerminalInput input;
  uint8_t character, scan;
  int kind, code;
};

// The two helpers differ only in the function_key flag, which decides how the same number is read.
TerminalInput fkey(int code) { return {true, static_cast<uint32_t>(code)}; }
TerminalInput ch(uint32_t c) { return {false, c}; }

// The codes 600 to 605 follow the field order of ControlKeyCodes: left, right, home, end, page up,
// page down. They lie above KEY_MAX, so none of them can meet a predefined curses key. Reordering
// those fields would shift the expected scan codes.
TEST(TerminalKeys, InputsBecomeBiosKeystrokes) {
  const KeyCase cases[] = {
      {"F1", fkey(KEY_F(1)), 0, 59, 1, 59},
      {"F10", fkey(KEY_F(10)), 0, 68, 1, 68},
      {"Up", fkey(KEY_UP), 0, 72, 1, 72},
      {"Down", fkey(KEY_DOWN), 0, 80, 1, 80},
      {"Left", fkey(KEY_LEFT), 0, 75, 1, 75},
      {"Right", fkey(KEY_RIGHT), 0, 77, 1, 77},
      {"Home", fkey(KEY_HOME), 0, 71, 1, 71},
      {"keypad Home", fkey(KEY_A1), 0, 71, 1, 71},
      {"End", fkey(KEY_END), 0, 79, 1, 79},
      {"PgUp", fkey(KEY_PPAGE), 0, 73, 1, 73},
      {"PgDn", fkey(KEY_NPAGE), 0, 81, 1, 81},
      {"keypad PgDn", fkey(KEY_C3), 0, 81, 1, 81},
      {"Ins", fkey(KEY_IC), 0, 82, 1, 82},
      {"Del", fkey(KEY_DC), 0, 83, 1, 83},
      {"Shift-Tab", fkey(KEY_BTAB), 0, 15, 1, 15},
      {"Ctrl-Left", fkey(600), 0, 115, 1, 115},
      {"Ctrl-Right", fkey(601), 0, 116, 1, 116},
      {"Ctrl-Home", fkey(602), 0, 119, 1, 119},
      {"Ctrl-End", fkey(603), 0, 117, 1, 117},
      {"Ctrl-PgUp", fkey(604), 0, 132, 1, 132},
      {"Ctrl-PgDn", fkey(605), 0, 118, 1, 118},
      {"Backspace key", fkey(KEY_BACKSPACE), 8, 14, 0, 8},
      {"keypad Enter", fkey(KEY_ENTER), 13, 28, 0, 13},
      {"Break key", fkey(KEY_BREAK), 0, 0, 1, 3},
      {"Enter", ch(13), 13, 28, 0, 13},
      {"line feed", ch(10), 13, 28, 0, 13},
      {"Tab", ch(9), 9, 15, 0, 9},
      {"Backspace 8", ch(8), 8, 14, 0, 8},
      {"Backspace 127", ch(127), 8, 14, 0, 8},
      {"Esc", ch(27), 27, 1, 0, 27},
      {"Ctrl-C", ch(3), 3, 46, 1, 3},
      {"NUL (line break)", ch(0), 0, 0, 1, 3},
      {"Ctrl-A", ch(1), 1, 30, 0, 1},
      {"Ctrl-Q", ch(17), 17, 16, 0, 17},
      {"Ctrl-Z", ch(26), 26, 44, 0, 26},
      {"Ctrl-]", ch(29), 29, 27, 0, 29},
      {"a", ch('a'), 'a', 30, 0, 97},
      {"A", ch('A'), 'A', 30, 0, 65},
      {"z", ch('z'), 'z', 44, 0, 122},
      {"1", ch('1'), '1', 2, 0, 49},
      {"!", ch('!'), '!', 2, 0, 33},
      {"0", ch('0'), '0', 11, 0, 48},
      {"=", ch('='), '=', 13, 0, 61},
      {"blank", ch(' '), ' ', 57, 0, 32},
      {"backslash", ch('\\'), '\\', 43, 0, 92},
      {"?", ch('?'), '?', 53, 0, 63},
      {"~", ch('~'), '~', 41, 0, 126},
      {"quote", ch('"'), '"', 40, 0, 34},
      {"e acute", ch(0xE9), 130, 0, 0, 130},
      {"pound sign", ch(0xA3), 156, 0, 0, 156},
  };
  for (const KeyCase& c : cases) {
    std::optional<Keystroke> k = keystroke_for_input(c.input, control_keys);
    // Has to be an ASSERT, because the lines below dereference the optional.
    ASSERT_TRUE(k.has_value()) << c.name;
    EXPECT_EQ(k->character, c.character) << c.name;
    EXPECT_EQ(k->scan, c.scan) << c.name;
    EXPECT_EQ(reported(*k), std::make_pair(c.kind, c.code)) << c.name;
  }
}

// Each input fails for its own reason: F11 lies past the last mapped function key, 606 is one past
// the made-up control codes, and the two characters are not in code page 437. Mouse, resize and
// the keypad's centre key have no entry in the table.
TEST(TerminalKeys, InputsWithoutAKeystroke) {
  const TerminalInput inputs[] = {
      fkey(KEY_F(11)), fkey(KEY_MOUSE), fkey(KEY_RESIZE), fkey(KEY_B2),
      fkey(606),       ch(0x4E2D),      ch(0x1F600),
  };
  for (TerminalInput input : inputs) {
    EXPECT_FALSE(keystroke_for_input(input, control_keys).has_value()) << input.code;
  }
}

TEST(TerminalKeys, AbsentControlKeysMatchNothing) {
  // A terminal without Ctrl-cursor keys leaves their codes 0; code 0 is no key.
  EXPECT_FALSE(keystroke_for_input(fkey(0), ControlKeyCodes{}).has_value());
}

}  // namespace
