/*
 * Translates curses input into BIOS keystrokes. An input is first split by kind: characters go by
 * their value through the control, ASCII or code page 437 branch, and function keys through a
 * fixed table of curses codes. The Ctrl-cursor keys have no fixed codes, so find_control_key_codes
 * must run first, after curses has started, and its result is passed along with each input.
 */
#include "platform/terminal_keys.h"

#include <cstdlib>

#include "platform/code_page_437.h"
#include "platform/key_codes.h"
#include "platform/key_tokens.h"

// Curses last: its macros must not reach the headers above.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace {

Keystroke key(uint8_t character, uint8_t scan) { return Keystroke{character, scan}; }
Keystroke extended(uint8_t scan) { return Keystroke{0, scan}; }

Keystroke keystroke_for_control(uint8_t c) {
  switch (c) {
    case 0: return key(0, 0);  // Ctrl-Break
    case backspace_character: return key(backspace_character, backspace_scan);
    case tab_character: return key(tab_character, tab_scan);
    // A line feed counts as Enter, so Ctrl-J cannot be told apart from it.
    case 10:
    case enter_character: return key(enter_character, enter_scan);
    case escape_character: return key(escape_character, escape_scan);
    case 28: return key(28, 43);  // Ctrl-backslash
    case 29: return key(29, 27);  // Ctrl-]
    case 30: return key(30, 7);   // Ctrl-^ (Ctrl-6)
    case 31: return key(31, 12);  // Ctrl-_ (Ctrl-minus)
    // Codes 1 to 26 stand for the letters a to z: 17 gives 'a' + 16, which is 'q', and so scan
    // code 16. Codes 27 to 31 lie past 'z' and need their own cases above.
    default: return key(c, character_key(static_cast<uint8_t>('a' + c - 1)).scan);
  }
}

std::optional<Keystroke> keystroke_for_character(uint32_t c) {
  if (c < 32) return keystroke_for_control(static_cast<uint8_t>(c));
  if (c == 127) return key(backspace_character, backspace_scan);
  if (c < 127) return character_key(static_cast<uint8_t>(c));
  // A result of 0 means that the code page lacks the character, and the input is dropped.
  if (uint8_t code = cp437_high_code(c)) return key(code, 0);
  return std::nullopt;
}

std::optional<Keystroke> keystroke_for_control_key(int code, const ControlKeyCodes& keys) {
  // Keys the terminal lacks are stored as 0, so without this test code 0 would match the first of
  // them.
  if (code == 0) return std::nullopt;
  if (code == keys.left) return extended(ctrl_left_scan);
  if (code == keys.right) return extended(ctrl_right_scan);
  if (code == keys.end) return extended(ctrl_end_scan);
  if (code == keys.page_down) return extended(ctrl_page_down_scan);
  if (code == keys.home) return extended(ctrl_home_scan);
  if (code == keys.page_up) return extended(ctrl_page_up_scan);
  return std::nullopt;
}

std::optional<Keystroke> keystroke_for_function_key(int code, const ControlKeyCodes& keys) {
  // Both numberings run on without gaps, so the distance from F1 carries over: F10 gives 59 + 9 =
  // 68.
  if (code >= KEY_F(1) && code <= KEY_F(10)) return extended(static_cast<uint8_t>(f1_scan + code - KEY_F(1)));
  switch (code) {
    case KEY_UP: case KEY_SR: return extended(up_scan);
    case KEY_DOWN: case KEY_SF: return extended(down_scan);
    case KEY_LEFT: case KEY_SLEFT: return extended(left_scan);
    case KEY_RIGHT: case KEY_SRIGHT: return extended(right_scan);
    case KEY_HOME: case KEY_SHOME: case KEY_A1: return extended(home_scan);
    case KEY_END: case KEY_SEND: case KEY_C1: return extended(end_scan);
    case KEY_PPAGE: case KEY_SPREVIOUS: case KEY_A3: return extended(page_up_scan);
    case KEY_NPAGE: case KEY_SNEXT: case KEY_C3: return extended(page_down_scan);
    case KEY_IC: case KEY_SIC: return extended(insert_scan);
    case KEY_DC: case KEY_SDC: return extended(delete_scan);
    case KEY_BTAB: return extended(tab_scan);
    case KEY_BACKSPACE: return key(backspace_character, backspace_scan);
    case KEY_ENTER: return key(enter_character, enter_scan);
    case KEY_BREAK: return key(0, 0);
    // The Ctrl-cursor codes are known only at run time and cannot be case labels.
    default: return keystroke_for_control_key(code, keys);
  }
}

// A key code no sequence is bound to yet.
int unused_key_code() {
  // Starts above KEY_MAX to stay clear of curses's predefined codes. The string keybound returns
  // is allocated and must be freed by the caller.
  for (int code = KEY_MAX + 1; code < KEY_MAX + 1000; ++code) {
    char* bound = keybound(code, 0);
    if (bound == nullptr) return code;
    std::free(bound);
  }
  return 0;
}

// Binds the terminal's own sequence for the key (when it has one) and the
// xterm sequence to one code, keeping a code curses already gave either.
int control_key_code(const char* terminfo_name, const char* xterm_sequence) {
  const char* own = tigetstr(terminfo_name);
  bool has_own = own != nullptr && own != reinterpret_cast<const char*>(-1) && own[0] != '\0';
  int code = has_own ? key_defined(own) : 0;
  if (code <= 0) code = key_defined(xterm_sequence);
  // A new code counts as used only once a sequence is bound to it, so it is bound below before the
  // next key looks for one.
  if (code <= 0) code = unused_key_code();
  if (code <= 0) return 0;
  // Only a result of 0 means unbound. key_defined gives -1 when the sequence conflicts with a
  // longer bound one, and then nothing is defined.
  if (has_own && key_defined(own) == 0) define_key(own, code);
  if (key_defined(xterm_sequence) == 0) define_key(xterm_sequence, code);
  return code;
}

}  // namespace

std::optional<Keystroke> keystroke_for_input(TerminalInput input, const ControlKeyCodes& keys) {
  if (input.function_key) return keystroke_for_function_key(static_cast<int>(input.code), keys);
  return keystroke_for_character(input.code);
}

ControlKeyCodes find_control_key_codes() {
  ControlKeyCodes keys;
  keys.left = control_key_code("kLFT5", "\033[1;5D");
  keys.right = control_key_code("kRIT5", "\033[1;5C");
  keys.home = control_key_code("kHOM5", "\033[1;5H");
  keys.end = control_key_code("kEND5", "\033[1;5F");
  keys.page_up = control_key_code("kPRV5", "\033[5;5~");
  keys.page_down = control_key_code("kNXT5", "\033[6;5~");
  return keys;
}
