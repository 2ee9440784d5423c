/*
 * Copies rectangles and runs of cells between the active text page and a caller's buffer, and
 * recolours rectangles in place. Saving and restoring a rectangle share one walk, copy_region,
 * which works out the offsets from the current video mode and hands each run to copy_from_video or
 * copy_to_video. Both cut the run to the video memory through video_span. Video memory is written
 * directly here, so each write path ends by telling the front end.
 */
#include "lib/screen_regions.h"

#include <algorithm>
#include <cstring>

#include "lib/video.h"
#include "platform/current_front_end.h"
#include "platform/machine.h"

namespace {

struct TextPage {
  int columns = 80;
  int base = 0;  // byte offset of the active page
  bool graphics = false;
};

TextPage text_page() {
  int16_t mode = 0, columns = 0, page = 0;
  get_video_mode(mode, columns, page);
  return {columns, page * Machine::page_bytes, mode >= 4 && mode <= 6};
}

// The bytes of video memory from `offset` for `cells` cells, cut to the
// memory: the first byte's offset and the length.
struct Span {
  size_t start = 0;
  size_t length = 0;
};

// A run that starts outside the memory gives length 0 as a whole; one that starts inside is cut at
// the end. Four cells from the offset of the last cell give min(8, 2) = 2 bytes.
Span video_span(int64_t cells, int64_t offset) {
  int64_t size = static_cast<int64_t>(machine().video.size());
  if (cells <= 0 || offset < 0 || offset >= size) return {};
  return {static_cast<size_t>(offset), static_cast<size_t>(std::min(cells * 2, size - offset))};
}

void copy_from_video(int64_t cells, int64_t offset, uint8_t* buffer) {
  Span span = video_span(cells, offset);
  if (span.length > 0) std::memcpy(buffer, &machine().video[span.start], span.length);
}

void copy_to_video(int64_t cells, const uint8_t* buffer, int64_t offset) {
  Span span = video_span(cells, offset);
  if (span.length == 0) return;
  std::memcpy(&machine().video[span.start], buffer, span.length);
  front_end().screen_changed(machine());
}

// Calls copy(cells, offset, buffer position) once for a full-width rectangle,
// else once per row.
template <typename Copy>
int16_t copy_region(int top, int left, int bottom, int right, Copy copy) {
  TextPage page = text_page();
  if (page.graphics) return -1;
  int64_t width = right - left + 1;
  // An empty rectangle counts as done: nothing is copied and the result is 0, not -1.
  if (width <= 0 || bottom < top) return 0;
  int64_t offset = page.base + int64_t(top) * page.columns * 2 + left * 2;
  // Full-width rows lie end to end in memory, so one copy takes them all, and a restore tells the
  // front end once instead of once per row.
  if (width == page.columns) {
    copy(width * (bottom - top + 1), offset, 0);
    return 0;
  }
  // On page 0 with 80 columns, rows 2 to 4 of columns 5 to 8 start at bytes 330, 490 and 650 and
  // pair with buffer positions 0, 8 and 16.
  for (int64_t row = 0; row <= bottom - top; ++row) {
    copy(width, offset + row * page.columns * 2, row * width * 2);
  }
  return 0;
}

}  // namespace

void save_screen_words(int16_t cells, int16_t offset, uint8_t* buffer) {
  copy_from_video(cells, offset, buffer);
}

void restore_screen_words(int16_t cells, const uint8_t* buffer, int16_t offset) {
  copy_to_video(cells, buffer, offset);
}

int16_t save_region(int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t* buffer) {
  return copy_region(top, left, bottom, right,
                     [buffer](int64_t cells, int64_t offset, int64_t at) { copy_from_video(cells, offset, buffer + at); });
}

int16_t restore_region(int16_t top, int16_t left, int16_t bottom, int16_t right, const uint8_t* buffer) {
  return copy_region(top, left, bottom, right,
                     [buffer](int64_t cells, int64_t offset, int64_t at) { copy_to_video(cells, buffer + at, offset); });
}

int16_t recolour_region(int16_t top, int16_t left, int16_t bottom, int16_t right, int16_t foreground,
                        int16_t background) {
  if (top < 0 || top > bottom || bottom > 24 || left < 0 || left > right || right > 79) return -1;
  TextPage page = text_page();
  uint8_t attribute = make_attribute(foreground, background);
  Machine& m = machine();
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      // The + 1 steps over the character byte, so the text stays as it is.
      m.video[page.base + (row * page.columns + column) * 2 + 1] = attribute;
    }
  }
  front_end().screen_changed(m);
  return 0;
}
