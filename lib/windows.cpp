/*
 * Builds screen operations on the cursor and text routines and on direct BIOS video calls. The
 * mode and column count are asked for on each operation that needs them, so a mode change takes
 * effect at once. Rectangles are checked before the BIOS is called, and text is placed by moving
 * the cursor and then writing.
 */
#include "lib/windows.h"

#include <cstdlib>
#include <cstring>

namespace {

struct VideoMode {
  int16_t mode = 0, columns = 0, page = 0;
};

VideoMode video_mode() {
  VideoMode v;
  get_video_mode(v.mode, v.columns, v.page);
  return v;
}

bool graphics_mode(int16_t mode) { return mode >= 4 && mode <= 6; }

}  // namespace

int16_t clear_screen(int16_t foreground, int16_t background) {
  VideoMode v = video_mode();
  if (graphics_mode(v.mode)) set_video_mode(v.mode);
  else scroll_region(0, foreground, background, 0, 0, 24, static_cast<int16_t>(v.columns - 1), 0);
  set_cursor(0, 0);
  return 0;
}

int16_t scroll_region(int16_t lines, int16_t foreground, int16_t background, int16_t top, int16_t left,
                      int16_t bottom, int16_t right, int16_t down) {
  int16_t columns = video_mode().columns;
  if (top < 0 || top > bottom || bottom > 24) return -1;
  if (left < 0 || left > 79 || left > right || right > columns) return -1;
  if (lines < 0 || lines > bottom - top + 1 || (top == bottom && lines != 0)) return -1;
  // Runs after the checks, so a right edge of 80 on an 80-column screen becomes column 79.
  if (right == columns) right = static_cast<int16_t>(columns - 1);
  RegisterBlock r;
  r.ah = down != 0 ? 0x07 : 0x06;
  r.al = lines;
  r.bh = make_attribute(foreground, background);
  r.ch = top;
  r.cl = left;
  r.dh = bottom;
  r.dl = right;
  bios_call(0x10, r, r);
  return 0;
}

int16_t put_text(int16_t row, int16_t column, int16_t foreground, int16_t background, const char* text) {
  set_cursor(row, column);
  write_text(text, foreground, background);
  return 0;
}

int16_t centre_text(const char* text, int16_t foreground, int16_t background) {
  size_t length = std::strlen(text);
  if (length == 0) return -1;
  size_t columns = static_cast<size_t>(video_mode().columns);
  // The length is compared first because the unsigned subtraction would wrap for a longer text.
  // Ten characters in 80 columns start at (80 - 10) / 2 = 35.
  int16_t column = length >= columns ? 0 : static_cast<int16_t>((columns - length) / 2);
  int16_t row = 0, ignored = 0;
  get_cursor(row, ignored);
  put_text(row, column, foreground, background, text);
  return 0;
}

int16_t erase_chars(int16_t row, int16_t column, int16_t count) {
  int16_t mode = video_mode().mode;
  int width = mode == 0 || mode == 1 ? 40 : 80;
  if (row < 0 || row > 24) return -1;
  if (column < 0 || column >= width) return -2;
  int step = count < 0 ? -1 : 1;
  // Widened to int first, since the absolute value of -32768 does not fit in 16 bits.
  int wanted = std::abs(static_cast<int>(count));
  int erased = 0;
  int r = row, c = column;
  set_cursor(row, column);
  while (erased < wanted) {
    write_chars(1, ' ');
    ++erased;
    c += step;
    if (c == width) { c = 0; ++r; }
    if (c < 0) { c = width - 1; --r; }
    // Leaves before set_cursor, so the cursor stays on the corner cell. At most 25 * 80 = 2000
    // cells are erased, which fits the return type.
    if (r < 0 || r > 24) break;
    set_cursor(static_cast<int16_t>(r), static_cast<int16_t>(c));
  }
  return static_cast<int16_t>(erased);
}

int16_t set_video_mode(int16_t mode) {
  RegisterBlock r;
  r.ah = 0x00;
  r.al = static_cast<int16_t>(mode & 0xFF);
  return bios_call(0x10, r, r);
}
