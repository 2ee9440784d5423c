// The first-time set-up of an installation: SYSPARMS.IDX with the default
// settings, unless a complete one exists, then the System Parameters form.
#pragma once

#include <cstdint>

#include "lib/sysparms.h"

// Reads an existing SYSPARMS.IDX (showing the holiday reminder when its
// holidays are out of date) and leaves it alone when its format marker says
// it is complete. Otherwise it is replaced, owner-only, by the default block
// of today, the current drive and the display of the command line, and the
// System Parameters form runs on it. A file that cannot be created leaves
// nothing and shows nothing.
void first_time_setup();

// The colour set of the default block: the colour defaults for words 150 to
// 192 on a colour text display with a colour monitor, and for words 194 to
// 208 (the plot colours) when the adapter is also an EGA or VGA; the
// black/white defaults for every other word.
void choose_default_colours(int16_t display, int16_t adapter, int16_t monitor, ColourSet& colours);
