// Code page 437, the character set of the PC's text screen, in terms a
// modern terminal or text file understands.
//
// Every one of the 256 codes has a Unicode character: the graphic symbols of
// codes 1 to 31 and 127 (smileys, suits, arrows, house), the accented
// letters, box drawing, blocks and the Greek and mathematical signs. Code 0
// shows as a blank (U+0020); code 255 is the no-break space (U+00A0). Codes 1
// to 255 map to 255 distinct characters.
//
// For a terminal that cannot show Unicode, each code also has a stand-in: the
// box-drawing and block codes name a line-drawing piece (the terminal's
// alternate character set), and every code has a plain ASCII look-alike.
#pragma once

#include <cstdint>
#include <string>

char32_t cp437_to_unicode(uint8_t code);

// The UTF-8 bytes of cp437_to_unicode(code).
std::string cp437_to_utf8(uint8_t code);

// The code 128 ... 255 whose character is `c`, or 0 when none is (ASCII
// and the symbols of the control codes are not looked up here).
uint8_t cp437_high_code(char32_t c);

// The line-drawing pieces of a terminal's alternate character set. Double
// lines become the single-line piece of the same shape.
enum class LinePiece : uint8_t {
  none,
  horizontal,
  vertical,
  upper_left,
  upper_right,
  lower_left,
  lower_right,
  left_tee,    // ├: a vertical line with a branch to the right
  right_tee,   // ┤
  top_tee,     // ┬
  bottom_tee,  // ┴
  cross,
  block,       // █ and the half blocks
  shade,       // ░ ▒ ▓
};

LinePiece cp437_line_piece(uint8_t code);

// A printable ASCII character (32 to 126) that looks like the code: the code
// itself for 32 to 126, '+', '-', '=', '|' for box drawing, '#' for blocks,
// the base letter for accented letters.
char cp437_to_ascii(uint8_t code);
