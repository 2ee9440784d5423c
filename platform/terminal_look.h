// How a cell and the cursor of the virtual PC look on a text terminal.
//
// An attribute byte holds the foreground in bits 0-3 (bit 3 bright), the
// background in bits 4-6 and blink in bit 7. PC colour numbers run 0 black,
// 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 light grey, 8 to 15
// the bright ones; terminal colours swap blue with red and cyan with yellow
// (1 red, 3 yellow, 4 blue, 6 cyan), with 8 to 15 bright on a 16-colour
// terminal.
//
// Colour pairs are numbered background × (8 or 16) + (foreground xor 7), so
// that pair 0, which a terminal fixes as light grey on black, is exactly that.
#pragma once

#include <cstdint>

#include "platform/machine.h"

// What the terminal can show.
enum class TerminalColours : uint8_t { none, eight, sixteen };

struct CellLook {
  uint8_t foreground = 7;  // terminal colour numbers
  uint8_t background = 0;
  bool bold = false;       // bright foreground where the terminal has only 8 colours
  bool blink = false;
  bool underline = false;  // monochrome only
  bool reverse = false;    // monochrome only
  bool invisible = false;  // monochrome only: the character shows as a blank
};

// Terminal colour number of PC colour 0 to 15 (8 to 15 on a 16-colour
// terminal only).
uint8_t terminal_colour(uint8_t pc_colour);

// The look of an attribute. In video mode 7 and on a terminal without colours
// the attribute is read the monochrome way: a non-black background shows
// reversed, a bright foreground bold, foreground 1 (or 9) underlined, a
// foreground equal to the background not at all.
CellLook cell_look(uint8_t attribute, TerminalColours colours, uint8_t video_mode);

// The colour pair number of a look (0 without colours).
int colour_pair(const CellLook& look, TerminalColours colours);

enum class CursorLook : uint8_t { hidden, underline, block };

// Hidden when the flag says so or the start line is below the end line (as a
// VGA shows it); an underline when it starts in the lower part of the cell
// (start line 5 or more of 8 scan lines, 9 or more of the 14 of video mode 7);
// a block otherwise.
CursorLook cursor_look(const CursorShape& shape, uint8_t video_mode);
