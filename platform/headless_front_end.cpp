/*
 * Plays a key script into the machine's keyboard buffer. The position next_ is shared by
 * collecting, waiting and taking: each key handed over moves it on, so keys arrive once and in
 * script order. Replacing the script and resetting the position happen together in
 * give_script_keys.
 */
#include "platform/headless_front_end.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/code_page_437.h"

namespace {

// The row's text in UTF-8 without its leading and trailing blanks.
std::string row_text(const Machine& m, int row) {
  std::string text;
  for (int column = 0; column < m.columns(); ++column) {
    text += cp437_to_utf8(m.video[m.cell_offset(m.active_page, row, column)]);
  }
  size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What the screen asked for when the keys ran out.
std::string no_keys_message(const Machine& m) {
  const CursorPosition& at = m.cursor[m.active_page];
  std::string message = "ZEL_KEYS: no key left for the program, which waits for a key";
  // A cursor below the last row has no text to quote; the message then gives row 24 alone.
  if (at.row < Machine::rows) {
    message += " with the cursor at row " + std::to_string(at.row) + ", column " +
               std::to_string(at.column) + ": \"" + row_text(m, at.row) + "\"";
  }
  if (at.row != Machine::rows - 1)
    message += "; row 24: \"" + row_text(m, Machine::rows - 1) + "\"";
  return message;
}

}  // namespace

void HeadlessFrontEnd::collect_keys(Machine& m) {
  // Stops at the first key without the mark: of "~a b ~c", a goes in now, and c not before
  // wait_for_key has handed over b.
  while (next_ < script_.keys.size() && script_.keys[next_].typed_ahead) {
    m.keyboard_buffer.push_back(script_.keys[next_++].key);
  }
}

void HeadlessFrontEnd::wait_for_key(Machine& m) {
  if (next_ == script_.keys.size()) {
    const std::string message = no_keys_message(m);
    if (ran_out_) ran_out_(message);
    std::fprintf(stderr, "%s\n", message.c_str());
    std::exit(3);
  }
  m.keyboard_buffer.push_back(script_.keys[next_++].key);
}

std::optional<KeyScript> HeadlessFrontEnd::take_script_keys() {
  KeyScript left;
  left.keys.assign(script_.keys.begin() + static_cast<std::ptrdiff_t>(next_), script_.keys.end());
  // The rest has been copied by now; emptying the script keeps a key from being typed by both
  // programs.
  give_script_keys({});
  return left;
}

void HeadlessFrontEnd::give_script_keys(KeyScript script) {
  script_ = std::move(script);
  next_ = 0;
}
