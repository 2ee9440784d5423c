/*
 * Checks the code page conversions in two ways: hand-picked codes against literal expected values,
 * and loops over whole ranges for properties such as distinctness, printability and the round trip
 * through cp437_high_code. The tests share no state and can run in any order.
 */
#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace {

struct UnicodeCase {
  uint8_t code;
  char32_t unicode;
  const char* utf8;
};

// The samples take in both sides of the range changes at 32, 127 and 128, and UTF-8 results of
// one, two and three bytes.
TEST(CodePage437, SpotChecks) {
  const UnicodeCase cases[] = {
      {0, U' ', " "},       {1, U'☺', "☺"},      {4, U'♦', "♦"},
      {16, U'►', "►"},      {17, U'◄', "◄"},     {24, U'↑', "↑"},
      {25, U'↓', "↓"},      {26, U'→', "→"},     {27, U'←', "←"},
      {32, U' ', " "},      {65, U'A', "A"},     {126, U'~', "~"},
      {127, U'⌂', "⌂"},     {128, U'Ç', "Ç"},    {130, U'é', "é"},
      {158, U'₧', "₧"},     {176, U'░', "░"},    {179, U'│', "│"},
      {180, U'┤', "┤"},     {184, U'╕', "╕"},    {186, U'║', "║"},
      {190, U'╛', "╛"},     {195, U'├', "├"},    {196, U'─', "─"},
      {201, U'╔', "╔"},     {205, U'═', "═"},    {212, U'╘', "╘"},
      {213, U'╒', "╒"},     {218, U'┌', "┌"},    {219, U'█', "█"},
      {224, U'α', "α"},     {225, U'ß', "ß"},    {230, U'µ', "µ"},
      {249, U'∙', "∙"},     {250, U'·', "·"},    {254, U'■', "■"},
      {255, U'\u00A0', "\u00A0"},
  };
  for (const UnicodeCase& c : cases) {
    // The cast makes a failure print the code as a number; a uint8_t would be printed as a
    // character.
    EXPECT_EQ(cp437_to_unicode(c.code), c.unicode) << int(c.code);
    EXPECT_EQ(cp437_to_utf8(c.code), c.utf8) << int(c.code);
  }
}

TEST(CodePage437, CodesOneTo255AreDistinctPrintableCharacters) {
  std::set<char32_t> seen;
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  // Code 0 is left out since it shares the blank with code 32.
  for (int code = 1; code < 256; ++code) {
    char32_t c = cp437_to_unicode(static_cast<uint8_t>(code));
    EXPECT_GE(c, U' ') << code;
    EXPECT_FALSE(c >= 0x7F && c < 0xA0) << code;  // no control characters
    // insert reports false when the character is already in the set, which means an earlier code
    // has it too.
    EXPECT_TRUE(seen.insert(c).second) << "duplicate at " << code;
  }
}

// The round trip also needs the high table free of duplicates, as the search returns the first
// match.
TEST(CodePage437, HighCodesAreFoundFromTheirCharacters) {
  for (int code = 128; code < 256; ++code) {
    EXPECT_EQ(cp437_high_code(cp437_to_unicode(static_cast<uint8_t>(code))), code);
  }
  EXPECT_EQ(cp437_high_code(U'A'), 0);
  EXPECT_EQ(cp437_high_code(U'\u263A'), 0);  // the symbol of code 1
  EXPECT_EQ(cp437_high_code(U'\u20AC'), 0);  // the euro sign has no code
}

TEST(CodePage437, AsciiStandInsArePrintable) {
  for (int code = 0; code < 256; ++code) {
    char a = cp437_to_ascii(static_cast<uint8_t>(code));
    EXPECT_GE(a, ' ') << code;
    EXPECT_LE(a, '~') << code;
    // In this range the code must come back unchanged, not just as something printable.
    if (code >= 32 && code < 127) {
      EXPECT_EQ(a, code);
    }
  }
  EXPECT_EQ(cp437_to_ascii(130), 'e');
  EXPECT_EQ(cp437_to_ascii(205), '=');
  EXPECT_EQ(cp437_to_ascii(179), '|');
  EXPECT_EQ(cp437_to_ascii(201), '+');
  EXPECT_EQ(cp437_to_ascii(16), '>');
}

TEST(CodePage437, LinePiecesOfTheFrameCharacters) {
  struct PieceCase {
    uint8_t code;
    LinePiece piece;
  };
  // Single, double and mixed forms of a shape expect the same piece. Codes 175 and 224 lie just
  // outside the table's range on either side.
  const PieceCase cases[] = {
      {179, LinePiece::vertical},    {186, LinePiece::vertical},
      {196, LinePiece::horizontal},  {205, LinePiece::horizontal},
      {218, LinePiece::upper_left},  {201, LinePiece::upper_left},
      {213, LinePiece::upper_left},  {191, LinePiece::upper_right},
      {184, LinePiece::upper_right}, {217, LinePiece::lower_right},
      {190, LinePiece::lower_right}, {192, LinePiece::lower_left},
      {212, LinePiece::lower_left},  {195, LinePiece::left_tee},
      {180, LinePiece::right_tee},   {194, LinePiece::top_tee},
      {193, LinePiece::bottom_tee},  {197, LinePiece::cross},
      {206, LinePiece::cross},       {219, LinePiece::block},
      {177, LinePiece::shade},       {175, LinePiece::none},
      {224, LinePiece::none},        {65, LinePiece::none},
  };
  for (const PieceCase& c : cases) EXPECT_EQ(cp437_line_piece(c.code), c.piece) << int(c.code);
}

}  // namespace
