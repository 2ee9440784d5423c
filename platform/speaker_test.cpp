/*
 * Checks that a wait records one tone with the frequency set before it and that it moves the
 * virtual clock.
 */
#include "platform/speaker.h"

#include <gtest/gtest.h>

#include "platform/machine.h"
#include "platform/pc_test_support.h"

namespace {

TEST(Speaker, TonesAreRecordedWithTheirFrequencyAndTicks) {
  test_pc_reset();
  // The integer divisor is 2386 and 1193180 / 2386 is 500 again; for 440 it is 2711, which gives
  // back 440.
  platform_speaker(1193180 / 500);
  platform_wait_ticks(4);
  platform_speaker(0);
  platform_wait_ticks(4);  // a silent pause
  platform_speaker(1193180 / 440);
  platform_wait_ticks(0);
  ASSERT_EQ(test_pc_tones().size(), 3u);
  EXPECT_EQ(test_pc_tones()[0].frequency, 500u);
  EXPECT_EQ(test_pc_tones()[0].ticks, 4);
  EXPECT_EQ(test_pc_tones()[1].frequency, 0u);
  EXPECT_EQ(test_pc_tones()[2].frequency, 440u);
  EXPECT_EQ(test_pc_tones()[2].ticks, 0);
  EXPECT_EQ(machine().ticks, 8u);  // the virtual clock moved by the waits, no sleeping
  test_pc_reset();
  EXPECT_TRUE(test_pc_tones().empty());
}

}  // namespace
