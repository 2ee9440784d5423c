// What shows the virtual PC to a person or a test, and where its keys come
// from. The terminal front end draws the active page on a real terminal; the
// headless one takes scripted keys and writes screen snapshots.
#pragma once

#include <optional>

#include "platform/key_script.h"
#include "platform/machine.h"

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;

  // The screen or cursor changed. A front end may show it later; the terminal
  // shows changes at a capped rate so that fast output costs little.
  virtual void screen_changed(const Machine& m) = 0;

  // At every keyboard operation: moves the keystrokes that have arrived into
  // the keyboard buffer without waiting.
  virtual void collect_keys(Machine& m) = 0;

  // The program blocks until a keystroke is in the keyboard buffer: show the
  // screen, then wait. A front end that can never deliver another key ends
  // the process (the headless one with status 3), so this always returns
  // with the buffer not empty.
  virtual void wait_for_key(Machine& m) = 0;

  // Whether a keystroke can still arrive once the keyboard buffer is empty:
  // a terminal always can; a key script only while it has keys left. The
  // library asks before a wait that should not end the run when no key can
  // come.
  virtual bool key_can_come() const = 0;

  // The program waits for time to pass (a tone, a timed pause): show the
  // screen first. `frequency` is the tone's, 0 for silence.
  virtual void waiting(const Machine& m, unsigned frequency) = 0;

  // Restores whatever the front end changed (the terminal's modes).
  virtual void shut_down() = 0;

  // The scripted keys not yet handed over, taken out of the script, so that
  // a program this one starts can type them; nothing when the keys come from
  // a person at a terminal.
  virtual std::optional<KeyScript> take_script_keys() { return std::nullopt; }
  // Puts a script in place of the keys taken: what that program left over.
  virtual void give_script_keys(KeyScript) {}
};
