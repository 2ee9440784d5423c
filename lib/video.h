// Cursor and cell output on the active display page, through the BIOS video
// service (int 10h), and the attribute rule every screen colour goes through.
//
// Attribute byte: foreground 0 to 15 plus 16 times the background's low three
// bits; a foreground of 16 to 31 is colour (foreground - 16) blinking, which
// adds 128.
#pragma once

#include <cstdint>

uint8_t make_attribute(int16_t foreground, int16_t background);

void set_cursor(int16_t row, int16_t column);  // int 10h function 2
void get_cursor(int16_t& row, int16_t& column);  // function 3
// The video mode, the number of text columns and the active page (0Fh).
void get_video_mode(int16_t& mode, int16_t& columns, int16_t& page);

// Shows the cursor from scan line `start` to `end`, or hides it when `hide`
// is not 0 (function 1). Lines 12 and 13 become 6 and 7 on a colour adapter.
// Returns -1, changing nothing, when a line is outside 0 to 13, else 0.
int16_t set_cursor_shape(int16_t hide, int16_t start, int16_t end);

// Writes `character` into `count` cells from the cursor along the row, in
// make_attribute of the colours (function 9) or keeping each cell's
// attribute (write_chars, function 0Ah). The cursor stays.
void write_cells(int16_t count, uint8_t character, int16_t foreground, int16_t background);
void write_chars(int16_t count, uint8_t character);

// Writes each character of the zero-terminated `text` as a glyph at the
// cursor, moving the cursor one column right after each. No wrap: the text
// stops at the end of the row, the cursor just past the last column.
void write_text(const char* text, int16_t foreground, int16_t background);

// 0 when the equipment word (int 11h) gives 80-column monochrome as the
// initial video mode, else 1.
int16_t colour_adapter();
