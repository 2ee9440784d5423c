// Screen areas and text placed on them: clearing the screen, scrolling or
// blanking a rectangle, text at a position or centred on the cursor's row,
// erasing cells, and setting the video mode. Colours are foreground and
// background colour numbers, turned into attributes by make_attribute.
//
// This is the chief header of the window operations; the framed windows are
// in lib/frames.h.
#pragma once

#include <cstdint>

#include "lib/frames.h"
#include "lib/screen.h"

// Blanks the whole screen in the colours (in the graphics modes 4 to 6 by
// setting the mode again) and puts the cursor at row 0, column 0. Returns 0.
int16_t clear_screen(int16_t foreground, int16_t background);

// Scrolls the rectangle up (down 0) or down by `lines`, filling the freed rows
// with blanks in the colours; 0 lines blanks it all. Returns -1, doing
// nothing, unless 0 <= top <= bottom <= 24, 0 <= left <= 79, left <= right <=
// the number of columns (which counts as the last column), 0 <= lines <=
// bottom - top + 1, and a one-row rectangle is blanked (lines 0); else 0.
int16_t scroll_region(int16_t lines, int16_t foreground, int16_t background, int16_t top, int16_t left,
                      int16_t bottom, int16_t right, int16_t down);

// Writes `text` from (row, column). Returns 0.
int16_t put_text(int16_t row, int16_t column, int16_t foreground, int16_t background, const char* text);

// Writes `text` on the cursor's row from column (columns - length) / 2, or
// from column 0 when it is longer than the row. Returns -1 for an empty text
// (nothing written), else 0.
int16_t centre_text(const char* text, int16_t foreground, int16_t background);

// Blanks |count| cells from (row, column), keeping their attributes, going
// right (count > 0) or left (count < 0) and running on into the next or the
// previous row, until the top-left or bottom-right corner of the screen is
// passed. The cursor is left after the last erased cell, or on it when the
// erasing stopped at that corner. Returns the number of cells erased; -1 for
// a row outside 0 to 24, -2 for a column outside the line (40 cells wide in
// video modes 0 and 1, else 80).
int16_t erase_chars(int16_t row, int16_t column, int16_t count);

// Sets the video mode (BIOS video function 0, which clears the screen).
// Returns bios_call's result.
int16_t set_video_mode(int16_t mode);
