// The lowest layer of the screen library: everything that reaches the text
// screen, every keystroke read, every tone and timed pause, every saved and
// restored rectangle, and the gateway to the BIOS and DOS services, which
// higher modules use for what is not wrapped here (scrolling, video modes,
// the printer, file deletion).
//
// Rows are 0 to 24, columns 0 to 79 (0 to 39 in video modes 0 and 1); all
// cursor and cell operations work on the active display page.
#pragma once

#include "lib/keyboard.h"
#include "lib/screen_regions.h"
#include "lib/timing.h"
#include "lib/tones.h"
#include "lib/video.h"
#include "platform/bios.h"
