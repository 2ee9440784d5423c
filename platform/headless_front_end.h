// The front end of runs without a terminal: keys come from a key script and
// nothing is shown.
//
// At every keyboard operation the typed-ahead keys at the head of the script
// go into the keyboard buffer. When the program waits for a key, the next
// key of the script is handed over; when there is none, the run ends with
// exit status 3 and a message on standard error telling what the screen
// asked for (the cursor's row and the prompt row 24).
//
// Where the run can go on in the same process (a test running a program
// again and again), a handler is called first with the message; it throws
// to go on, and the run ends as above when it returns.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "platform/front_end.h"
#include "platform/key_script.h"

using KeysRanOutHandler = std::function<void(const std::string& message)>;

class HeadlessFrontEnd : public FrontEnd {
 public:
  explicit HeadlessFrontEnd(KeyScript script, KeysRanOutHandler ran_out = {})
      : script_(std::move(script)), ran_out_(std::move(ran_out)) {}

  void screen_changed(const Machine&) override {}
  void collect_keys(Machine& m) override;
  void wait_for_key(Machine& m) override;
  bool key_can_come() const override { return next_ < script_.keys.size(); }
  void waiting(const Machine&, unsigned) override {}
  void shut_down() override {}
  std::optional<KeyScript> take_script_keys() override;
  void give_script_keys(KeyScript script) override;

 private:
  KeyScript script_;
  KeysRanOutHandler ran_out_;
  size_t next_ = 0;
};
