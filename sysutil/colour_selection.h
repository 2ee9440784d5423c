// Colour selection: the user picks the screen colours of the whole suite on
// sample screens, from a palette of every foreground and background pair.
// The colour settings change in memory at once; the caller writes them to
// SYSPARMS.IDX.
#pragma once

#include <cstdint>

// The menu bar of samples and resets; the plot sample only with a colour
// monitor on an EGA or VGA adapter. Returns when the user leaves with ESC.
void colour_selection(int16_t adapter, int16_t monitor);

// The colours of this screen's own panels, the screen colours it started
// with.
struct PanelColours {
  int16_t foreground;
  int16_t background;
};

// One step of choosing an area of a sample among areas 0 to `highest`: the
// area before or after it (Left, Right, round the ends), the same area
// (Enter), or -1 (ESC). F1 shows the help; other keys beep.
int16_t select_area(int16_t current, int16_t highest);

// One step in the palette: a selector box around the swatch of the colours,
// then Up and Down change the foreground and Left and Right the background
// (round the ends, skipping the pair of equal colours; with a fixed
// background they beep). The new colours are stored at once. Returns 1
// after a move, 0 after Enter or ESC.
int16_t pick_colour(int16_t& foreground, int16_t& background, bool fixed_background,
                    PanelColours panels);
