// The PC speaker: timer channel 2 and the speaker gate, and the waits of a
// tone.
//
// A tone is recorded when its wait starts, as the speaker's frequency then
// (1193180 / divisor, integer quotient; 0 when the speaker is off) and the
// ticks waited, so that tests can assert a beep.
#pragma once

#include <vector>

struct Tone {
  unsigned frequency = 0;
  int ticks = 0;
};

// Stops the speaker; a divisor other than 0 programs timer channel 2 with
// it and switches the speaker on.
void platform_speaker(unsigned divisor);

// Waits until the BIOS tick count has changed `ticks` times (none for 0 or
// less), showing the screen first; records the tone.
void platform_wait_ticks(int ticks);

const std::vector<Tone>& recorded_tones();
// Forgets the recorded tones and switches the speaker off.
void reset_speaker();
