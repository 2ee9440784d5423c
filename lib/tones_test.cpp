/*
 * Checks tones through the list that the simulated PC records, with a frequency and a length for
 * each wait.
 */
#include "lib/tones.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/pc_test_support.h"

namespace {

TEST(Tone, IsRecordedWithItsFrequencyAndTicks) {
  test_pc_reset();
  tone(500, 4);
  ASSERT_EQ(test_pc_tones().size(), 1u);
  EXPECT_EQ(test_pc_tones()[0].frequency, 500u);
  EXPECT_EQ(test_pc_tones()[0].ticks, 4);
}

TEST(Tone, FrequencyZeroIsASilentPause) {
  test_pc_reset();
  uint32_t start = clock_ticks();
  tone(0, 4);
  EXPECT_EQ(clock_ticks() - start, 4u);
  ASSERT_EQ(test_pc_tones().size(), 1u);
  EXPECT_EQ(test_pc_tones()[0].frequency, 0u);
}

TEST(Tone, SpeakerIsOffAfterATone) {
  test_pc_reset();
  tone(1000, 1);
  // A silent tone right after a sounding one would record 1000 again if the speaker had been left
  // on.
  tone(0, 1);
  ASSERT_EQ(test_pc_tones().size(), 2u);
  EXPECT_EQ(test_pc_tones()[0].frequency, 1000u);
  EXPECT_EQ(test_pc_tones()[1].frequency, 0u);
}

TEST(SpeakerSet, DivisorGivesTheFrequency) {
  test_pc_reset();
  // 1193180 / 1193 is about 1000.2, recorded as 1000; twice the divisor gives half the frequency.
  speaker_set(1193);  // about 1000 Hz
  tone(0, 1);         // frequency 0 waits with the speaker as it was set
  speaker_set(2386);
  tone(0, 2);
  ASSERT_EQ(test_pc_tones().size(), 2u);
  EXPECT_EQ(test_pc_tones()[0].frequency, 1000u);
  EXPECT_EQ(test_pc_tones()[1].frequency, 500u);
}

}  // namespace
