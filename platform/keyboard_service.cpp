/*
 * Answers keyboard calls from the machine's keystroke queue, which the front end fills. Both entry
 * points collect arrived keys before they look at the queue. Keys are taken from its front, and
 * only function 0 blocks when it is empty.
 */
#include "platform/keyboard_service.h"

#include "platform/current_front_end.h"
#include "platform/machine.h"
#include "platform/register_pairs.h"
#include "platform/screen_snapshot.h"

namespace {

void report(const Keystroke& key, RegisterBlock& r) {
  r.ah = key.scan;
  r.al = key.character;
}

}  // namespace

bool keyboard_service(RegisterBlock& r) {
  Machine& m = machine();
  FrontEnd& keys = front_end();
  keys.collect_keys(m);
  switch (byte_of(r.ah)) {
    case 0x00:
      // Logged once per wait, before the loop, however often wait_for_key returns without a key.
      if (m.keyboard_buffer.empty()) log_screen_snapshot(m);
      while (m.keyboard_buffer.empty()) keys.wait_for_key(m);
      report(m.keyboard_buffer.front(), r);
      m.keyboard_buffer.pop_front();
      return false;
    case 0x01:
      if (m.keyboard_buffer.empty()) {
        set_pair(r.ah, r.al, 0);
        return true;
      }
      report(m.keyboard_buffer.front(), r);
      return false;
    default:
      return false;
  }
}

bool keystroke_can_come() {
  Machine& m = machine();
  FrontEnd& keys = front_end();
  keys.collect_keys(m);
  return !m.keyboard_buffer.empty() || keys.key_can_come();
}
