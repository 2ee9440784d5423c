/*
 * Keeps the current speaker frequency and records each wait as a tone at that frequency, telling
 * the front end before the clock runs.
 */
#include "platform/speaker.h"

#include "platform/clock.h"
#include "platform/current_front_end.h"
#include "platform/machine.h"

namespace {

struct SpeakerState {
  unsigned frequency = 0;
  std::vector<Tone> tones;
};

SpeakerState& state() {
  static SpeakerState& s = *new SpeakerState;
  return s;
}

}  // namespace

void platform_speaker(unsigned divisor) {
  // Zero cannot divide and gives frequency 0; 2000 gives 596, rounded down.
  state().frequency = divisor == 0 ? 0 : 1193180 / divisor;
}

void platform_wait_ticks(int ticks) {
  SpeakerState& s = state();
  // Waits at frequency 0 are recorded too.
  s.tones.push_back({s.frequency, ticks});
  front_end().waiting(machine(), s.frequency);
  clock_wait_ticks(ticks);
}

const std::vector<Tone>& recorded_tones() { return state().tones; }

void reset_speaker() { state() = SpeakerState{}; }
