// Framed windows: the six frame styles, frames with a title centred in the
// top border, dividers across a single-line frame, and the opening window
// whose blank area grows from the middle outwards.
#pragma once

#include <cstdint>

// The characters (code page 437) of one frame style.
struct FrameStyle {
  uint8_t horizontal, vertical, top_left, top_right, bottom_right, bottom_left;
};

// Styles 0 (character 0 everywhere), 1 single line, 2 double line, 3 double
// horizontal and single vertical (the usual window frame), 4 blanks, 5
// single-line corners only.
constexpr int frame_style_count = 6;
extern const FrameStyle frame_styles[frame_style_count];

// Character 195 at (row, column), width - 1 characters 196 after it, and 180
// at column + width, in the colours.
void divider_line(int16_t row, int16_t column, int16_t width, int16_t foreground, int16_t background);

// Draws the frame of `style` around the rectangle in the colours, leaving
// the inside alone, and writes `title` on the top row from column
// left + (right - left) / 2 - length / 2 in the title foreground on the
// frame's background, unless it is empty or begins with "&". Nothing is
// drawn when right - left - 1 <= 0, top >= bottom, or the style is not 0 to 5.
void draw_frame(int16_t top, int16_t bottom, int16_t left, int16_t right, int16_t style,
                int16_t foreground, int16_t background, int16_t title_foreground, const char* title);

// Hides the cursor, widens a blank area in the window colours from the middle
// of the rectangle outwards by 2 columns to each side per step, then draws
// the frame and blanks the inside. Note the argument order: columns and rows
// alternate. The cursor stays hidden.
void open_window(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t style,
                 int16_t foreground, int16_t background, int16_t title_foreground, const char* title);
