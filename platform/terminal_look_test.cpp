/*
 * Checks the translation of PC colours, attributes and cursor shapes with tables of worked cases.
 * Attributes are followed through cell_look and on into colour_pair, as the two must agree on the
 * colour numbers. A further test runs over all colour combinations to show that the pair numbering
 * has no collisions.
 */
#include "platform/terminal_look.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Terminal colour numbers: 0 black, 1 red, 2 green, 3 yellow, 4 blue,
// 5 magenta, 6 cyan, 7 white; +8 bright.
TEST(TerminalLook, PcColourOrderBecomesTerminalOrder) {
  // The index is the PC colour: blue 1 gives 4, red 4 gives 1, and the bright half repeats the
  // pattern 8 higher.
  const uint8_t expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (uint8_t pc = 0; pc < 16; ++pc) EXPECT_EQ(terminal_colour(pc), expected[pc]) << int(pc);
}

// One attribute with the terminal's depth and the video mode, then the look and the pair number
// expected for them.
struct LookCase {
  uint8_t attribute;
  TerminalColours colours;
  uint8_t mode;
  CellLook look;
  int pair;
};

bool same(const CellLook& a, const CellLook& b) {
  return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold &&
         a.blink == b.blink && a.underline == b.underline && a.reverse == b.reverse &&
         a.invisible == b.invisible;
}

// For 0x1E with 16 colours, foreground 14 becomes 11 and background 1 becomes 4, so the pair is 64
// + 12 = 76. With 8 colours the foreground is masked to 6, which becomes 3 with bold, and the pair
// is 32 + 4 = 36. Mode 7 rows expect pair 0 even at 16 colours.
TEST(TerminalLook, AttributesBecomeColoursAndModes) {
  using T = TerminalColours;
  // {fg, bg, bold, blink, underline, reverse, invisible}
  const LookCase cases[] = {
      {0x07, T::sixteen, 3, {7, 0}, 0},                    // light grey on black: pair 0
      {0x1E, T::sixteen, 3, {11, 4}, 4 * 16 + (11 ^ 7)},  // yellow on blue
      {0x4F, T::sixteen, 3, {15, 1}, 1 * 16 + 8},         // white on red (prompt line)
      {0x02, T::sixteen, 3, {2, 0}, 5},                    // green frame
      {0xCF, T::sixteen, 3, {15, 1, false, true}, 24},    // blinking white on red
      {0x1E, T::eight, 3, {3, 4, true}, 4 * 8 + 4},       // yellow = bold brown on blue
      {0x4F, T::eight, 3, {7, 1, true}, 8},
      {0x07, T::eight, 3, {7, 0}, 0},
      {0x8C, T::eight, 3, {1, 0, true, true}, 6},          // blinking light red
      {0x70, T::sixteen, 7, {7, 0, false, false, false, true}, 0},  // reverse
      {0x0F, T::sixteen, 7, {7, 0, true}, 0},                       // bright
      {0x01, T::sixteen, 7, {7, 0, false, false, true}, 0},         // underline
      {0x00, T::sixteen, 7, {7, 0, false, false, false, false, true}, 0},
      {0x4F, T::none, 3, {7, 0, true, false, false, true}, 0},  // highlight bar reversed
      {0x87, T::none, 3, {7, 0, false, true}, 0},
      {0x08, T::none, 3, {7, 0, true}, 0},  // dark grey on black stays visible
  };
  for (const LookCase& c : cases) {
    CellLook look = cell_look(c.attribute, c.colours, c.mode);
    // The casts make the byte-sized values print as numbers and not as characters.
    EXPECT_TRUE(same(look, c.look)) << std::hex << int(c.attribute) << " colours "
                                    << int(c.colours) << " mode " << std::dec << int(c.mode);
    EXPECT_EQ(colour_pair(look, c.colours), c.pair) << std::hex << int(c.attribute);
  }
}

TEST(TerminalLook, ColourPairsAreDistinctAndFitTheTerminal) {
  struct Depth {
    TerminalColours colours;
    int pairs;
  };
  for (Depth d : {Depth{TerminalColours::eight, 64}, Depth{TerminalColours::sixteen, 128}}) {
    std::set<std::pair<int, int>> colours_of_pair[128];
    // Stops at 127 because bit 7 is blink and changes no colour.
    for (int attribute = 0; attribute < 128; ++attribute) {
      CellLook look = cell_look(static_cast<uint8_t>(attribute), d.colours, 3);
      int pair = colour_pair(look, d.colours);
      ASSERT_GE(pair, 0);
      ASSERT_LT(pair, d.pairs);
      // With 8 colours a dim and a bright foreground share a pair: 0x04 and 0x0C both give pair 6
      // with colours 1 on 0, and the set keeps that once.
      colours_of_pair[pair].insert({look.foreground, look.background});
    }
    // At most one, not exactly one, since with 8 colours the upper 64 entries stay empty.
    for (const auto& used : colours_of_pair) EXPECT_LE(used.size(), 1u);
  }
}

TEST(TerminalLook, CursorShapes) {
  struct CursorCase {
    CursorShape shape;
    uint8_t mode;
    CursorLook look;
  };
  const CursorCase cases[] = {
      {{6, 7, false}, 3, CursorLook::underline},  // the colour adapter's default
      {{5, 7, false}, 3, CursorLook::underline},
      {{4, 7, false}, 3, CursorLook::block},      // half-height insert cursor
      {{0, 7, false}, 3, CursorLook::block},
      {{6, 7, true}, 3, CursorLook::hidden},
      {{7, 6, false}, 3, CursorLook::hidden},
      {{12, 13, false}, 7, CursorLook::underline},  // monochrome default
      {{7, 13, false}, 7, CursorLook::block},
      {{0, 13, false}, 7, CursorLook::block},
  };
  for (const CursorCase& c : cases) {
    EXPECT_EQ(cursor_look(c.shape, c.mode), c.look)
        << int(c.shape.start) << "-" << int(c.shape.end) << " mode " << int(c.mode);
  }
}

}  // namespace
