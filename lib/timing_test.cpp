/*
 * Checks the clock reading, the subtraction of times and the wait against the simulated PC. The
 * waits are measured by reading the same clock before and after, through seconds_now, which gives
 * seconds since midnight.
 */
#include "lib/timing.h"

#include <gtest/gtest.h>

#include "lib/keyboard.h"
#include "platform/pc_test_support.h"

namespace {

double seconds_now() {
  int16_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  get_time(hours, minutes, seconds, hundredths);
  return hours * 3600.0 + minutes * 60.0 + seconds + hundredths / 100.0;
}

TEST(GetTime, DosTimeOfDay) {
  test_pc_reset();
  test_pc_set_clock(1990, 5, 28, 14, 5, 9);
  // Hundredths start at -1, so the expected 0 must have been written by the call.
  int16_t hours = 0, minutes = 0, seconds = 0, hundredths = -1;
  EXPECT_EQ(get_time(hours, minutes, seconds, hundredths), 0);
  EXPECT_EQ(hours, 14);
  EXPECT_EQ(minutes, 5);
  EXPECT_EQ(seconds, 9);
  EXPECT_EQ(hundredths, 0);
}

TEST(ElapsedTime, UnitByUnitWithBorrows) {
  // An end before the start counts as the next day: 10:00:00.50 to 10:00:00.40 is a day less 0.1
  // s.
  struct Case {
    int16_t start[4], end[4], difference[4];
    double seconds;
  } cases[] = {
      {{23, 59, 59, 90}, {0, 0, 0, 10}, {0, 0, 0, 20}, 0.2},       // over midnight
      {{9, 59, 59, 99}, {10, 0, 0, 0}, {0, 0, 0, 1}, 0.01},
      {{1, 2, 3, 4}, {2, 3, 4, 5}, {1, 1, 1, 1}, 3661.01},
      {{10, 0, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}, 0.0},
      {{10, 0, 0, 50}, {10, 0, 0, 40}, {23, 59, 59, 90}, 86399.9},  // end before start wraps
      {{12, 0, 0, 0}, {11, 0, 0, 0}, {23, 0, 0, 0}, 82800.0},
  };
  for (const Case& c : cases) {
    int16_t d[4] = {-1, -1, -1, -1};
    double seconds = elapsed_time(c.start[0], c.start[1], c.start[2], c.start[3], c.end[0], c.end[1], c.end[2],
                                  c.end[3], d[0], d[1], d[2], d[3]);
    // Sums of hundredths are not exact in binary, hence the tolerance.
    EXPECT_NEAR(seconds, c.seconds, 1e-9) << c.seconds;
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d[k], c.difference[k]) << c.seconds << " unit " << k;
  }
}

TEST(TimedWait, WaitsForTheTime) {
  test_pc_reset();
  double start = seconds_now();
  EXPECT_EQ(timed_wait(0, 0, 0, 50), 0);
  double waited = seconds_now() - start;
  // The wait may overshoot, because the time is only compared once per round, but never end early.
  EXPECT_GE(waited, 0.5);
  EXPECT_LT(waited, 0.6);
}

TEST(TimedWait, ReturnsAtOnceWithAKeyWaitingAndLeavesIt) {
  test_pc_reset();
  test_pc_type_ahead('k', 0x25);
  double start = seconds_now();
  EXPECT_EQ(timed_wait(0, 1, 0, 0), 0);
  // Equal readings show that no time passed, though a minute was asked for.
  EXPECT_EQ(seconds_now(), start);
  EXPECT_EQ(key_waiting(), 1);
}

TEST(TimedWait, ScriptedKeysDoNotCutItShort) {
  test_pc_reset();
  // Scripted keys, unlike typed-ahead ones, do not count as waiting, so the full second must pass.
  test_pc_script_keys("a");
  double start = seconds_now();
  EXPECT_EQ(timed_wait(0, 0, 1, 0), 0);
  EXPECT_GE(seconds_now() - start, 1.0);
}

TEST(TimedWait, RangeChecksReturnAtOnce) {
  test_pc_reset();
  // Values just outside the limits; the clock must stand still over the whole list.
  struct Case {
    int16_t hours, minutes, seconds, hundredths, result;
  } cases[] = {
      {24, 0, 0, 0, -1}, {-1, 0, 0, 0, -1}, {0, 60, 0, 0, -2}, {0, -1, 0, 0, -2},
      {0, 0, 60, 0, -3}, {0, 0, 0, 100, -4}, {0, 0, 0, -1, -4},
  };
  double start = seconds_now();
  for (const Case& c : cases) EXPECT_EQ(timed_wait(c.hours, c.minutes, c.seconds, c.hundredths), c.result);
  EXPECT_EQ(seconds_now(), start);
}

}  // namespace
