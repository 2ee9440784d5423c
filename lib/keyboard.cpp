#include "lib/keyboard.h"

#include "platform/bios.h"

namespace {

constexpr int16_t keyboard_service = 0x16;
constexpr int16_t escape = 27;

}  // namespace

int16_t key_waiting() {
  RegisterBlock r;
  r.ah = 0x01;
  return bios_call(keyboard_service, r, r) == 0 ? 1 : 0;
}

int16_t read_key(int16_t& code) {
  RegisterBlock r;
  r.ah = 0x00;
  bios_call(keyboard_service, r, r);
  int16_t character = static_cast<int16_t>(r.al & 0xFF);
  int16_t scan = static_cast<int16_t>(r.ah & 0xFF);
  if (character == 0) {
    code = scan == 0 ? 3 : scan;
    return 1;
  }
  code = character;
  return character == 3 ? 1 : 0;
}

int16_t poll_key(int16_t& code) {
  if (key_waiting() == 0) return -1;
  return read_key(code);
}

int16_t escape_pressed() {
  int16_t code = 0;
  return poll_key(code) == 0 && code == escape ? 1 : 0;
}
