#include "platform/terminal_type.h"

#include <functional>

// The terminal description's header defines a macro for every capability
// name (lines, columns, ...), so it stays in this file alone.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace {

// Reads TERM's description with `read` and removes it again. A terminal set
// up before (a running curses screen's) is put aside meanwhile and put back
// as it was: set up beside it, the description would be that same terminal,
// reused and then deleted from under the screen.
template <typename Value>
Value from_description(int fd, Value missing, const std::function<Value()>& read) {
  TERMINAL* running = set_curterm(nullptr);
  int error = 0;
  Value value = missing;
  if (setupterm(nullptr, fd, &error) == OK) {
    value = read();
    del_curterm(cur_term);
  }
  set_curterm(running);
  return value;
}

}  // namespace

bool full_screen_terminal(int fd) {
  return from_description<bool>(fd, false, [] {
    const char* move = tigetstr("cup");
    return move != nullptr && move != reinterpret_cast<const char*>(-1) && move[0] != '\0';
  });
}

int terminal_colour_count(int fd) {
  int colours = from_description<int>(fd, 0, [] { return tigetnum("colors"); });
  return colours > 0 ? colours : 0;
}
