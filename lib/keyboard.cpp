/*
 * Turns the character and scan code of the BIOS keyboard service into a kind and a code. read_key
 * takes a keystroke and may wait for it, while key_waiting only looks. poll_key, and through it
 * escape_pressed, looks before it reads and so does not block.
 */
#include "lib/keyboard.h"

#include "platform/bios.h"
#include "platform/keyboard_service.h"

namespace {

constexpr int16_t keyboard_service_number = 0x16;

}  // namespace

int16_t key_waiting() {
  RegisterBlock r;
  r.ah = 0x01;
  return bios_call(keyboard_service_number, r, r) == 0 ? 1 : 0;
}

int16_t read_key(int16_t& code) {
  RegisterBlock r;
  r.ah = 0x00;
  bios_call(keyboard_service_number, r, r);
  int16_t character = static_cast<int16_t>(r.al & 0xFF);
  int16_t scan = static_cast<int16_t>(r.ah & 0xFF);
  if (character == 0) {
    code = scan == 0 ? break_code : scan;
    return extended_key;
  }
  code = character;
  // Character 3 is reported as an extended key, so Ctrl-C and the empty keystroke look the same to
  // callers.
  return character == break_code ? extended_key : ordinary_key;
}

KeyPress next_key() {
  KeyPress key;
  key.kind = read_key(key.code);
  return key;
}

bool key_can_come() { return keystroke_can_come(); }

int16_t poll_key(int16_t& code) {
  if (key_waiting() == 0) return -1;
  return read_key(code);
}

int16_t escape_pressed() {
  int16_t code = 0;
  return poll_key(code) == ordinary_key && code == escape_character ? 1 : 0;
}

void discard_keys() {
  while (key_waiting() != 0) next_key();
}
