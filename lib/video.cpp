/*
 * Drives the text screen through BIOS registers: each video operation fills a RegisterBlock, and
 * video_call adds the function number and returns the registers as the BIOS left them. The cursor
 * and cell functions ask for the active page on every call, so they follow a page switch;
 * write_text asks once and then uses the helpers that take a page.
 */
#include "lib/video.h"

#include <cassert>

#include "platform/bios.h"

namespace {

constexpr int16_t video_service = 0x10;

// The block is a copy that serves as both input and output, so the caller's registers change only
// if it assigns the result.
RegisterBlock video_call(int16_t function, RegisterBlock r = {}) {
  r.ah = function;
  bios_call(video_service, r, r);
  return r;
}

int16_t active_page() {
  int16_t mode = 0, columns = 0, page = 0;
  get_video_mode(mode, columns, page);
  return page;
}

void set_cursor_of(int16_t page, int16_t row, int16_t column) {
  RegisterBlock r;
  r.bh = page;
  r.dh = static_cast<int16_t>(row & 0xFF);
  r.dl = static_cast<int16_t>(column & 0xFF);
  video_call(0x02, r);
}

void get_cursor_of(int16_t page, int16_t& row, int16_t& column) {
  RegisterBlock r;
  r.bh = page;
  r = video_call(0x03, r);
  row = static_cast<int16_t>(r.dh & 0xFF);
  column = static_cast<int16_t>(r.dl & 0xFF);
}

// requires: count > 0.
void write_on_page(int16_t page, int16_t function, int16_t count, uint8_t character,
                   uint8_t attribute) {
  assert(count > 0);
  RegisterBlock r;
  r.al = character;
  r.bh = page;
  r.bl = attribute;
  // The BIOS takes the count as one 16-bit value in two halves: 300 becomes 1 in ch and 44 in cl.
  r.ch = static_cast<int16_t>(count >> 8);
  r.cl = static_cast<int16_t>(count & 0xFF);
  video_call(function, r);
}

}  // namespace

uint8_t make_attribute(int16_t foreground, int16_t background) {
  // For 31 on 4 the sum is 15 + 64 + 128 = 207. A foreground of 32 or more keeps its low four bits
  // but does not blink.
  int blink = foreground >= 16 && foreground <= 31 ? 128 : 0;
  return static_cast<uint8_t>((foreground & 15) + 16 * (background & 7) + blink);
}

void set_cursor(int16_t row, int16_t column) { set_cursor_of(active_page(), row, column); }

void get_cursor(int16_t& row, int16_t& column) { get_cursor_of(active_page(), row, column); }

void get_video_mode(int16_t& mode, int16_t& columns, int16_t& page) {
  RegisterBlock r = video_call(0x0F);
  mode = static_cast<int16_t>(r.al & 0xFF);
  columns = static_cast<int16_t>(r.ah & 0xFF);
  page = static_cast<int16_t>(r.bh & 0xFF);
}

int16_t set_cursor_shape(int16_t hide, int16_t start, int16_t end) {
  if (start < 0 || start > 13 || end < 0 || end > 13) return -1;
  if (colour_adapter() == 1 && start == 12 && end == 13) {
    start = 6;
    end = 7;
  }
  RegisterBlock r;
  // Bit 5 of the start line is the BIOS flag that hides the cursor; lines up to 13 never reach it.
  r.ch = static_cast<int16_t>(hide != 0 ? start | 0x20 : start);
  r.cl = end;
  video_call(0x01, r);
  return 0;
}

void write_cells(int16_t count, uint8_t character, int16_t foreground, int16_t background) {
  if (count > 0)
    write_on_page(active_page(), 0x09, count, character, make_attribute(foreground, background));
}

void write_chars(int16_t count, uint8_t character) {
  if (count > 0) write_on_page(active_page(), 0x0A, count, character, 0);
}

// The page and the cursor are asked for once: nothing but the writes below
// moves the cursor while the text goes out, so each character's cell is the
// one after the last. Each character is still written (function 9) and the
// cursor moved past it (function 2), cell by cell as the BIOS does it.
void write_text(const char* text, int16_t foreground, int16_t background) {
  uint8_t attribute = make_attribute(foreground, background);
  int16_t mode = 0, columns = 0, page = 0;
  get_video_mode(mode, columns, page);
  int16_t row = 0, column = 0;
  get_cursor_of(page, row, column);
  // From column 78 of 80, two characters are written and the cursor ends at 80.
  for (; *text != '\0' && column < columns; ++text) {
    write_on_page(page, 0x09, 1, static_cast<uint8_t>(*text), attribute);
    set_cursor_of(page, row, ++column);
  }
}

int16_t colour_adapter() {
  RegisterBlock r;
  // Monochrome needs both bits set, so 0x10 alone counts as colour.
  bios_call(0x11, r, r);
  return (r.al & 0x30) == 0x30 ? 0 : 1;
}
