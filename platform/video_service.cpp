/*
 * Carries out the video calls by choosing on AH a helper that reads or writes the machine's video
 * memory, cursors, cursor shape and mode. A cell is two bytes, character first and attribute
 * second. Calls that change something end by telling the front end; the two queries and unknown
 * functions return before that.
 */
#include "platform/video_service.h"

#include <algorithm>

#include "platform/current_front_end.h"
#include "platform/machine.h"
#include "platform/register_pairs.h"

namespace {

// Writes `count` cells from (row, column) on, running on into the next rows
// and stopping at the end of the page; a null attribute keeps the cells'.
void fill_cells(Machine& m, int page, int row, int column, int count, uint8_t character,
                const uint8_t* attribute) {
  for (int i = 0; i < count; ++i) {
    uint8_t* cell = &m.video[m.cell_offset(page, row, column)];
    cell[0] = character;
    if (attribute) cell[1] = *attribute;
    // The width is the current mode's: in 80 columns, three cells from column 78 end in column 0
    // of the next row.
    if (++column == m.columns()) {
      column = 0;
      if (++row == Machine::rows) return;
    }
  }
}

void set_mode(Machine& m, uint8_t mode) {
  // Bit 7 is a flag and not part of the mode: AL 83h stores mode 3 and keeps the cells, but still
  // resets cursors, page and shape.
  m.video_mode = mode & 0x7F;
  if (!(mode & 0x80)) {
    for (size_t i = 0; i < m.video.size(); i += 2) {
      m.video[i] = ' ';
      m.video[i + 1] = 0x07;
    }
  }
  m.cursor = {};
  m.active_page = 0;
  m.cursor_shape = m.video_mode == 7 ? CursorShape{11, 12, false} : CursorShape{};
}

void set_shape(Machine& m, const RegisterBlock& r) {
  m.cursor_shape.start = byte_of(r.ch) & 0x1F;
  m.cursor_shape.end = byte_of(r.cl) & 0x1F;
  m.cursor_shape.hidden = (byte_of(r.ch) & 0x20) != 0;
}

void get_cursor(const Machine& m, RegisterBlock& r) {
  const CursorPosition& at = m.cursor[byte_of(r.bh) % Machine::pages];
  r.dh = at.row;
  r.dl = at.column;
  r.ch = static_cast<int16_t>(m.cursor_shape.start | (m.cursor_shape.hidden ? 0x20 : 0));
  r.cl = m.cursor_shape.end;
}

// Scrolls the active page's window up (or down) by AL lines.
void scroll(Machine& m, const RegisterBlock& r, bool down) {
  int top = byte_of(r.ch), left = byte_of(r.cl);
  int bottom = std::min(int(byte_of(r.dh)), Machine::rows - 1);
  int right = std::min(int(byte_of(r.dl)), m.columns() - 1);
  // Only the far corner is clamped, so a window wholly off the screen is caught here too.
  if (top > bottom || left > right) return;
  int height = bottom - top + 1, width = right - left + 1;
  int lines = byte_of(r.al);
  if (lines == 0 || lines > height) lines = height;
  int page = m.active_page;
  // Starts at the edge the text moves towards, so no row is overwritten before it is copied. Rows
  // 5 to 9 up by 2 copy 7 to 5, 8 to 6, 9 to 7; down by 2 they copy 7 to 9, 6 to 8, 5 to 7.
  for (int i = 0; i < height - lines; ++i) {
    int to = down ? bottom - i : top + i;
    int from = down ? to - lines : to + lines;
    std::copy_n(&m.video[m.cell_offset(page, from, left)], width * 2,
                &m.video[m.cell_offset(page, to, left)]);
  }
  uint8_t attribute = byte_of(r.bh);
  for (int i = 0; i < lines; ++i) {
    fill_cells(m, page, down ? top + i : bottom - i, left, width, ' ', &attribute);
  }
}

// Functions 9 and 0Ah: from the cursor of page BH, when it is on the screen.
void write_at_cursor(Machine& m, const RegisterBlock& r, bool with_attribute) {
  int page = byte_of(r.bh) % Machine::pages;
  CursorPosition at = m.cursor[page];
  // Function 2 stores any position unchecked, so the cursor may be off the screen here.
  if (at.row >= Machine::rows || at.column >= m.columns()) return;
  uint8_t attribute = byte_of(r.bl);
  fill_cells(m, page, at.row, at.column, pair_of(r.ch, r.cl), byte_of(r.al),
             with_attribute ? &attribute : nullptr);
}

void get_mode(const Machine& m, RegisterBlock& r) {
  r.al = m.video_mode;
  r.ah = static_cast<int16_t>(m.columns());
  r.bh = m.active_page;
}

}  // namespace

void power_on_video(Machine& m) { set_mode(m, 3); }

void video_service(RegisterBlock& r) {
  Machine& m = machine();
  switch (byte_of(r.ah)) {
    case 0x00: set_mode(m, byte_of(r.al)); break;
    case 0x01: set_shape(m, r); break;
    case 0x02: m.cursor[byte_of(r.bh) % Machine::pages] = {byte_of(r.dh), byte_of(r.dl)}; break;
    case 0x03: get_cursor(m, r); return;
    case 0x06: scroll(m, r, false); break;
    case 0x07: scroll(m, r, true); break;
    case 0x09: write_at_cursor(m, r, true); break;
    case 0x0A: write_at_cursor(m, r, false); break;
    case 0x0F: get_mode(m, r); return;
    default: return;
  }
  front_end().screen_changed(m);
}
