#include "platform/terminal_type.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace {

// Sets TERM for the test's lifetime and puts back what was there.
class TermSetting {
 public:
  explicit TermSetting(const char* value) {
    if (const char* old = std::getenv("TERM")) old_ = old;
    setenv("TERM", value, 1);
  }
  ~TermSetting() {
    if (old_)
      setenv("TERM", old_->c_str(), 1);
    else
      unsetenv("TERM");
  }

 private:
  // Empty when TERM was not set, so the destructor can tell that from a TERM set to an empty
  // string.
  std::optional<std::string> old_;
};

TEST(TerminalType, DescriptionsTellTheirScreenAndColours) {
  int fd = open("/dev/null", O_RDWR);
  ASSERT_GE(fd, 0);
  struct Case {
    const char* term;
    bool full_screen;
    int colours;
  };
  for (const Case& c : {Case{"linux", true, 8}, Case{"vt100", true, 0}, Case{"dumb", false, 0},
                        Case{"no-such-terminal", false, 0}}) {
    TermSetting term(c.term);
    EXPECT_EQ(full_screen_terminal(fd), c.full_screen) << c.term;
    EXPECT_EQ(terminal_colour_count(fd), c.colours) << c.term;
  }
  close(fd);
}

// The launcher asks for the colours while its own curses screen runs on the
// same terminal: the screen's terminal must survive the question, so that
// the screen can still be given back.
TEST(TerminalType, ARunningScreenKeepsItsTerminal) {
  TermSetting term("xterm");
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int tty = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(tty, 0);
  std::FILE* out = fdopen(tty, "w");
  std::FILE* in = fdopen(dup(tty), "r");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  SCREEN* screen = newterm(nullptr, out, in);
  ASSERT_NE(screen, nullptr);

  EXPECT_EQ(terminal_colour_count(tty), 8);
  EXPECT_TRUE(full_screen_terminal(tty));
  // The screen's own description still answers, and the screen ends.
  ASSERT_EQ(tigetnum("colors"), 8);
  EXPECT_EQ(endwin(), OK);
  delscreen(screen);
  std::fclose(out);
  std::fclose(in);
  close(master);
}

}  // namespace
