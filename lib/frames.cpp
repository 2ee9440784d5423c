/*
 * Draws window frames and divider lines cell by cell through the cursor and cell calls of the
 * window library. open_window wipes the area from the middle outward, then has draw_frame put the
 * border and title on it, and finishes with the inside.
 */
#include "lib/frames.h"

#include <algorithm>
#include <cstring>

#include "lib/windows.h"

const FrameStyle frame_styles[frame_style_count] = {
    {0, 0, 0, 0, 0, 0},
    {196, 179, 218, 191, 217, 192},
    {205, 186, 201, 187, 188, 200},
    {205, 179, 213, 184, 190, 212},
    {32, 32, 32, 32, 32, 32},
    {32, 32, 218, 191, 217, 192},
};

namespace {

void cells_at(int row, int column, int count, uint8_t character, int16_t foreground, int16_t background) {
  set_cursor(static_cast<int16_t>(row), static_cast<int16_t>(column));
  write_cells(static_cast<int16_t>(count), character, foreground, background);
}

}  // namespace

// Covers width + 1 columns: column 10 and width 20 put the ends at 10 and 30 and the line on 11 to
// 29.
void divider_line(int16_t row, int16_t column, int16_t width, int16_t foreground, int16_t background) {
  cells_at(row, column, 1, 195, foreground, background);
  cells_at(row, column + 1, width - 1, 196, foreground, background);
  cells_at(row, column + width, 1, 180, foreground, background);
}

void draw_frame(int16_t top, int16_t bottom, int16_t left, int16_t right, int16_t style,
                int16_t foreground, int16_t background, int16_t title_foreground, const char* title) {
  int inner = right - left - 1;
  // Nothing is drawn without a column between the sides; the style test keeps the table index in
  // range.
  if (inner <= 0 || top >= bottom || style < 0 || style >= frame_style_count) return;
  const FrameStyle& f = frame_styles[style];
  cells_at(top, left, 1, f.top_left, foreground, background);
  cells_at(top, right, 1, f.top_right, foreground, background);
  cells_at(top, left + 1, inner, f.horizontal, foreground, background);
  for (int row = top + 1; row < bottom; ++row) {
    cells_at(row, left, 1, f.vertical, foreground, background);
    cells_at(row, right, 1, f.vertical, foreground, background);
  }
  cells_at(bottom, left, 1, f.bottom_left, foreground, background);
  cells_at(bottom, right, 1, f.bottom_right, foreground, background);
  cells_at(bottom, left + 1, inner, f.horizontal, foreground, background);
  // A title starting with '&' is left out like an empty one.
  if (title == nullptr || title[0] == '\0' || title[0] == '&') return;
  int length = static_cast<int>(std::strlen(title));
  // With left 10, right 30 and a title of 6 characters this gives 10 + 10 - 3 = 17.
  int column = left + (right - left) / 2 - length / 2;
  put_text(top, static_cast<int16_t>(column), title_foreground, background, title);
}

void open_window(int16_t left, int16_t top, int16_t right, int16_t bottom, int16_t style,
                 int16_t foreground, int16_t background, int16_t title_foreground, const char* title) {
  set_cursor_shape(1, 12, 13);
  int half = (right - left) / 2;
  int first_row = std::max<int>(top, 0), last_row = std::min<int>(bottom, 24);
  // Two-column strips move apart from the middle: for 10 to 30 they start together at 20 and end
  // at 12 and 28.
  for (int s = 0; s <= half - 1; s += 2) {
    for (int row = first_row; row <= last_row; ++row) {
      cells_at(row, left + half - s, 2, ' ', foreground, background);
      cells_at(row, right + s - half, 2, ' ', foreground, background);
    }
  }
  // Must follow the wipe, which also blanks the top and bottom rows.
  draw_frame(top, bottom, left, right, style, foreground, background, title_foreground, title);
  scroll_region(0, foreground, background, static_cast<int16_t>(top + 1), static_cast<int16_t>(left + 1),
                static_cast<int16_t>(bottom - 1), static_cast<int16_t>(right - 1), 0);
}
