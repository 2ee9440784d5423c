#include "platform/terminal_type.h"

// The terminal description's header defines a macro for every capability
// name (lines, columns, ...), so it stays in this file alone.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

bool full_screen_terminal(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return false;
  const char* move = tigetstr("cup");
  bool usable = move != nullptr && move != reinterpret_cast<const char*>(-1) && move[0] != '\0';
  del_curterm(cur_term);
  return usable;
}

int terminal_colour_count(int fd) {
  int error = 0;
  if (setupterm(nullptr, fd, &error) != OK) return 0;
  int colours = tigetnum("colors");
  del_curterm(cur_term);
  return colours > 0 ? colours : 0;
}
