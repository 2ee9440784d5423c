/*
 * Sounds tones by turning a frequency into a timer divisor.
 */
#include "lib/tones.h"

#include <algorithm>

#include "platform/speaker.h"

namespace {

constexpr uint32_t timer_clock = 1193180;  // Hz of the timer's input

}  // namespace

void speaker_set(uint16_t divisor) { platform_speaker(divisor); }

void tone(uint16_t frequency, int16_t ticks) {
  // Divisors have 16 bits: 18 Hz would need 66287, so it becomes 65535.
  if (frequency != 0) speaker_set(static_cast<uint16_t>(std::min<uint32_t>(timer_clock / frequency, 0xFFFF)));
  platform_wait_ticks(ticks);
  speaker_set(0);
}
