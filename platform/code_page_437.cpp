/*
 * Converts code page 437 codes to Unicode, UTF-8, ASCII and line pieces from constant tables, each
 * indexed by the code minus the start of its range. Codes 32 to 126 equal ASCII and bypass the
 * tables, and 127 has branches of its own. The UTF-8 text is built from the Unicode result, and
 * the reverse lookup searches the same high table, so changing an entry there changes all three.
 */
#include "platform/code_page_437.h"

#include <array>
#include <string_view>

namespace {

// Codes 0 to 31: the glyphs the PC shows for the control codes (0 as blank).
constexpr std::array<char32_t, 32> low_codes = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Codes 128 to 255.
constexpr std::array<char32_t, 128> high_codes = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// ASCII look-alikes of codes 0 to 31 and 128 to 255, 16 to a line.
constexpr std::string_view low_ascii = " oo*****#o#mfdd*><|!PS-|^v><L-^v";
// The pieces join into one text, so code 205 is index 77, row 4 column 13 counted from 0, which
// holds '='.
constexpr std::string_view high_ascii =
    "CueaaaaceeeiiiAA"
    "EaAooouuyOUcLYPf"
    "aiounNao?--%%!<>"
    "###|++++++|+++++"
    "++++-++++++++=++"
    "+++++++++++#####"
    "aBGpSsutFOOd8fen"
    "=+><()/~o..vn2# ";
// A lost or doubled character would shift the look-alike of every code after it, and the indexing
// below is not checked.
static_assert(low_ascii.size() == 32 && high_ascii.size() == 128);

// Line pieces of codes 176 to 223.
using P = LinePiece;
// Code 201 is index 25, an upper left corner; the mixed corners 213 and 214 share that piece.
constexpr std::array<LinePiece, 48> box_pieces = {
    P::shade,       P::shade,       P::shade,       P::vertical,     // 176
    P::right_tee,   P::right_tee,   P::right_tee,   P::upper_right,
    P::upper_right, P::right_tee,   P::vertical,    P::upper_right,  // 184
    P::lower_right, P::lower_right, P::lower_right, P::upper_right,
    P::lower_left,  P::bottom_tee,  P::top_tee,     P::left_tee,     // 192
    P::horizontal,  P::cross,       P::left_tee,    P::left_tee,
    P::lower_left,  P::upper_left,  P::bottom_tee,  P::top_tee,      // 200
    P::left_tee,    P::horizontal,  P::cross,       P::bottom_tee,
    P::bottom_tee,  P::top_tee,     P::top_tee,     P::lower_left,   // 208
    P::lower_left,  P::upper_left,  P::upper_left,  P::cross,
    P::cross,       P::lower_right, P::upper_left,  P::block,        // 216
    P::block,       P::block,       P::block,       P::block,
};

}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
  if (code < 32) return low_codes[code];
  if (code < 127) return code;
  // ASCII has the control code DEL here, so the code cannot stand for itself.
  if (code == 127) return 0x2302;
  return high_codes[code - 128];
}

// A linear search for the first match. 0 is free to mean "none" because the codes found start at
// 128.
uint8_t cp437_high_code(char32_t c) {
  for (size_t i = 0; i < high_codes.size(); ++i) {
    if (high_codes[i] == c) return static_cast<uint8_t>(128 + i);
  }
  return 0;
}

// Three bytes are enough because the table values stay below 0x10000. Code 130 is U+00E9 and gives
// C3 A9; code 205 is U+2550 and gives E2 95 90.
std::string cp437_to_utf8(uint8_t code) {
  char32_t c = cp437_to_unicode(code);
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

LinePiece cp437_line_piece(uint8_t code) {
  // The table covers just these 48 codes, so this test also keeps the index within it.
  if (code < 176 || code > 223) return LinePiece::none;
  return box_pieces[code - 176];
}

char cp437_to_ascii(uint8_t code) {
  if (code < 32) return low_ascii[code];
  if (code < 127) return static_cast<char>(code);
  if (code == 127) return '^';
  return high_ascii[code - 128];
}
