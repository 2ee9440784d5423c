// Screen rectangles and direct copies to and from the text video memory of
// the active page. Cell (row, column) of page p lies at byte offset
// p * 4096 + (row * columns + column) * 2, character first, then attribute.
//
// A rectangle buffer holds the rectangle's cells row after row, two bytes per
// cell (character, attribute), with no padding: h rows of w columns take
// h * w * 2 bytes.
#pragma once

#include <cstdint>

// Copies the rectangle into `buffer` (save) or `buffer` back into the
// rectangle (restore). Returns -1 in the graphics modes 4, 5 and 6, copying
// nothing, else 0. requires: the buffer holds the rectangle.
int16_t save_region(int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t* buffer);
int16_t restore_region(int16_t top, int16_t left, int16_t bottom, int16_t right, const uint8_t* buffer);

// Copies `cells` cells between the video memory at byte `offset` and
// `buffer`; cells that would lie outside the video memory are not copied.
void save_screen_words(int16_t cells, int16_t offset, uint8_t* buffer);
void restore_screen_words(int16_t cells, const uint8_t* buffer, int16_t offset);

// Sets the attribute of every cell of the rectangle to make_attribute of the
// colours, keeping the characters. Returns -1, changing nothing, unless
// 0 <= top <= bottom <= 24 and 0 <= left <= right <= 79, else 0.
int16_t recolour_region(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t foreground,
                        int16_t background);
