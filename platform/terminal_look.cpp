/*
 * Turns PC attributes and cursor shapes into what a terminal can show. cell_look picks the colour
 * or the monochrome reading of an attribute, and colour_pair numbers the resulting colours.
 */
#include "platform/terminal_look.h"

namespace {

CellLook monochrome_look(uint8_t foreground, uint8_t background, bool blink) {
  CellLook look;
  look.blink = blink;
  look.reverse = background != 0;
  look.bold = foreground >= 8;
  // Reversal wins over underlining; the mask lets foregrounds 1 and 9 both underline.
  look.underline = !look.reverse && (foreground & 7) == 1;
  look.invisible = foreground == background;
  return look;
}

}  // namespace

uint8_t terminal_colour(uint8_t pc_colour) {
  // Bits 0 (blue) and 2 (red) trade places; intensity stays bit 3.
  uint8_t c = pc_colour & 15;
  // PC red 4 becomes 1, and light cyan 11 (1011) becomes 14 (1110).
  return static_cast<uint8_t>((c & 0b1010) | ((c & 1) << 2) | ((c >> 2) & 1));
}

CellLook cell_look(uint8_t attribute, TerminalColours colours, uint8_t video_mode) {
  uint8_t foreground = attribute & 15;
  uint8_t background = (attribute >> 4) & 7;
  bool blink = (attribute & 128) != 0;
  if (colours == TerminalColours::none || video_mode == 7) {
    return monochrome_look(foreground, background, blink);
  }
  CellLook look;
  look.blink = blink;
  look.background = terminal_colour(background);
  if (colours == TerminalColours::sixteen) {
    look.foreground = terminal_colour(foreground);
  } else {
    look.foreground = terminal_colour(foreground & 7);
    // With 8 colours the intensity bit is carried by bold instead of the colour number.
    look.bold = foreground >= 8;
  }
  return look;
}

int colour_pair(const CellLook& look, TerminalColours colours) {
  switch (colours) {
    // Monochrome looks keep the default colours 7 on 0, so they get pair 0 on colour terminals
    // too.
    case TerminalColours::none: return 0;
    case TerminalColours::eight: return look.background * 8 + ((look.foreground & 7) ^ 7);
    case TerminalColours::sixteen: return look.background * 16 + (look.foreground ^ 7);
  }
  return 0;
}

CursorLook cursor_look(const CursorShape& shape, uint8_t video_mode) {
  if (shape.hidden || shape.start > shape.end) return CursorLook::hidden;
  int underline_from = video_mode == 7 ? 9 : 5;
  return shape.start >= underline_from ? CursorLook::underline : CursorLook::block;
}
