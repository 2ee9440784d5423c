// The speaker: timer channel 2 and the speaker gate, and tones of a given
// length in BIOS clock ticks (about 18.2 a second).
#pragma once

#include <cstdint>

// Stops the speaker; a divisor other than 0 programs timer channel 2 with it
// (square wave) and switches the speaker on.
void speaker_set(uint16_t divisor);

// Sounds `frequency` Hz (0 for silence, else 19 to 65535) while the tick
// count changes `ticks` times, then stops the speaker.
void tone(uint16_t frequency, int16_t ticks);
