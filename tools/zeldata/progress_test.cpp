/*
 * Drives a progress line with given times instead of the real clock, so the delays are exact and
 * the test does not wait. A string stream takes the output, carriage returns included.
 */
#include "tools/zeldata/progress.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace std::chrono_literals;
using Clock = Progress::Clock;

TEST(Progress, ShowsOnATerminalOnlyAfterAMomentAndClearsItsLine) {
  const Clock::time_point start{};
  std::ostringstream err;
  {
    Progress progress(err, true, start);
    progress.update(1, 3, "A", start + 100ms);
    EXPECT_EQ(err.str(), "");  // too soon
    progress.update(2, 3, "LONGER", start + 800ms);
    progress.update(3, 3, "B", start + 850ms);  // redrawn at most every 100 ms
    EXPECT_EQ(err.str(), "\rimporting 2 of 3 (LONGER)");
    // The new line has 20 characters against 25 on the screen, so five blanks cover the rest of
    // the old one.
    progress.update(3, 3, "B", start + 950ms);
    EXPECT_EQ(err.str(), "\rimporting 2 of 3 (LONGER)\rimporting 3 of 3 (B)     ");
  }
  EXPECT_EQ(err.str(),
            "\rimporting 2 of 3 (LONGER)\rimporting 3 of 3 (B)     \r" + std::string(25, ' ') + "\r");

  std::ostringstream quiet;
  {
    Progress progress(quiet, false, start);
    progress.update(1, 2, "A", start + 10s);
  }
  EXPECT_EQ(quiet.str(), "");
}

}  // namespace
