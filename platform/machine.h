// The virtual PC: the state that the BIOS services, the library's direct
// video-memory copies and the front ends share.
//
// Text video memory holds 8 pages of 4096 bytes; cell (row, column) of page p
// is at byte p * 4096 + (row * columns + column) * 2, character first, then
// attribute. The same memory serves colour (B800h) and monochrome (B000h).
#pragma once

#include <array>
#include <cstdint>
#include <deque>

struct Keystroke {
  uint8_t character = 0;  // 0 for an extended key
  uint8_t scan = 0;       // BIOS scan code
};

struct CursorShape {
  uint8_t start = 6;
  uint8_t end = 7;
  bool hidden = false;
};

struct CursorPosition {
  uint8_t row = 0;
  uint8_t column = 0;
};

struct Machine {
  static constexpr int page_bytes = 4096;
  static constexpr int pages = 8;
  static constexpr int rows = 25;

  std::array<uint8_t, page_bytes * pages> video{};
  uint8_t video_mode = 3;  // 3 colour 80 columns, 7 monochrome, 0/1 40 columns
  uint8_t active_page = 0;
  std::array<CursorPosition, pages> cursor{};
  CursorShape cursor_shape{};

  // BIOS data area values the library reads.
  uint16_t equipment_word = 0x0020;  // bits 4-5: initial mode (10b colour 80, 11b mono)
  uint8_t ega_information = 0x60;    // non-zero, bit 3 clear: an EGA or later is active
  uint16_t crtc_port = 0x3D4;
  uint32_t ticks = 0;                // BIOS tick counter, about 18.2 per second

  std::deque<Keystroke> keyboard_buffer;

  int columns() const { return video_mode <= 1 ? 40 : 80; }
  bool graphics_mode() const { return video_mode >= 4 && video_mode <= 6; }
  int cell_offset(int page, int row, int column) const {
    return page * page_bytes + (row * columns() + column) * 2;
  }
};

// The one virtual PC of the process.
Machine& machine();
