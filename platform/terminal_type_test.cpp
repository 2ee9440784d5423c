/*
 * Checks both terminal queries against four TERM values, setting TERM afresh for each case and
 * putting it back before the next. The null device can serve as the descriptor because the
 * expected answers come from TERM's description.
 */
#include "platform/terminal_type.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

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

}  // namespace
