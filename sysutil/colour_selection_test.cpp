/*
 * Runs the utilities program on scripted keys and checks the colour selection screens cell by
 * cell, then the colour settings left in the saved parameters. A test stores a parameter block,
 * runs a key script, and reads the captured screens by index and the saved block by member. Where
 * the tests count screens there is one for each key, so screens[n] is what was showing when key n,
 * counted from 0, was pressed. A second run in the same test starts from the parameters the first
 * one left, unless the test saves a block in between.
 */
#include "sysutil/colour_selection.h"

#include <gtest/gtest.h>

#include "sysutil/sysutil_test_support.h"

namespace {

using namespace sysutil_support;

// Function code 4 is colour selection, and the last two arguments, adapter 3 with colour monitor
// 1, are an EGA that can show the plot sample, so every menu item can be opened.
const char colours_run[] = "S 0 1 4 3 3 1";
// An attribute byte holds the foreground in its low four bits and the background in the three
// above: 0x4F is 15 on 4. These values must agree with the colours in installed_block().
constexpr uint8_t screen_colours = 0x07, menu_bold = 0x4F, menu_border = 0x02, menu_title = 0x0F;

// The colour word of a setting in the block, by its place in the file.
int16_t colour_word(const Block& b, int16_t SystemParameters::*member) {
  // A member's place in colour_members gives its offset at two bytes a setting: the one at index 3
  // is read from colours_offset + 6.
  for (int i = 0; i < colour_count; ++i)
    if (colour_members[i] == member) return get_s16(b.data(), colours_offset + 2 * i);
  // No colour is -1, so a member that is not in the table fails the comparison in the test.
  return -1;
}

// Changes only the block in memory; save_parameters must follow before a run can see the value. A
// member that is not in the table leaves the block as it was.
void set_colour_word(Block& b, int16_t SystemParameters::*member, int16_t value) {
  for (int i = 0; i < colour_count; ++i)
    if (colour_members[i] == member) put_s16(b.data(), colours_offset + 2 * i, value);
}

// Gives each test the installed parameters to start from, so that colours stored by one test do
// not reach the next.
class ColourSelectionTest : public SysutilTest {
 protected:
  void SetUp() override {
    SysutilTest::SetUp();
    save_parameters(installed_block());
  }
  Session run_colours(std::string_view keys) { return run_sysutil_with(colours_run, keys); }
};

TEST_F(ColourSelectionTest, MenuBarPaletteAndInstructions) {
  Session run = run_colours("<Esc>");
  // The single Esc leaves straight from the menu bar, so the one screen captured is the opening
  // one.
  ASSERT_EQ(run.screens.size(), 1u);
  const ScreenCells& s = run.screens[0];
  // The menu bar in its frame on rows 0 to 3, items at their columns.
  EXPECT_EQ(cell_character(s, 0, 0), 213);
  EXPECT_EQ(cell_character(s, 3, 79), 190);
  EXPECT_EQ(cell_attribute(s, 0, 0), menu_border);
  EXPECT_EQ(text_at(s, 0, 31, 17), " Color Selection ");
  EXPECT_EQ(cell_attribute(s, 0, 31), menu_title);
  const int columns[] = {1, 12, 22, 34, 47, 57, 66};
  const char* first[] = {" Paint  ", " Menus ", "  Text   ",    "   Help   ",
                         " Screen ", " Color ", " Black/White "};
  const char* second[] = {" Screen ", "       ", " Screens ",    " Messages ",
                          " Plots  ", " Reset ", "    Reset    "};
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(text_at(s, 1, columns[k], static_cast<int>(std::strlen(first[k]))), first[k]) << k;
    EXPECT_EQ(text_at(s, 2, columns[k], static_cast<int>(std::strlen(second[k]))), second[k]) << k;
    // The first item starts out highlighted, over both of its rows.
    uint8_t expected = k == 0 ? menu_bold : screen_colours;
    EXPECT_EQ(cell_attribute(s, 1, columns[k]), expected) << k;
    EXPECT_EQ(cell_attribute(s, 2, columns[k]), expected) << k;
  }
  // The palette: every pair, the diamond in each swatch's middle.
  EXPECT_EQ(text_at(s, 4, 57, 15), " Color Palette ");
  EXPECT_EQ(cell_character(s, 4, 51), 213);
  EXPECT_EQ(cell_character(s, 23, 78), 190);
  for (int f = 0; f < 16; ++f) {
    for (int b = 0; b < 8; ++b) {
      for (int c = 0; c < 3; ++c) {
        // A swatch is three cells wide, one row for each foreground: 15 on 4 is on row 21, columns
        // 65 to 67, with attribute 15 + 64 = 0x4F.
        EXPECT_EQ(cell_attribute(s, 6 + f, 53 + 3 * b + c), f + 16 * b) << f << "," << b;
        EXPECT_EQ(cell_character(s, 6 + f, 53 + 3 * b + c), c == 1 ? 4 : ' ') << f << "," << b;
      }
    }
  }
  // The instruction window and the menu's instructions.
  EXPECT_EQ(cell_character(s, 17, 1), 213);
  EXPECT_EQ(cell_character(s, 23, 48), 190);
  EXPECT_EQ(text_at(s, 18, 3, 43), "To select colors for a specific screen  use");
  EXPECT_EQ(text_at(s, 20, 3, 43), "your selection and press [\x11\xC4\xD9] or enter the");
  EXPECT_EQ(text_at(s, 22, 3, 41), "Press [Esc] to exit from Color Selection.");
  // Column 29 is 3 + 26, the first of the three characters that draw the Enter key, so the key is
  // in plain screen colours too.
  EXPECT_EQ(cell_attribute(s, 20, 29), screen_colours);
}

TEST_F(ColourSelectionTest, MenuLettersChooseAtOnce) {
  // A sample needs two Escs, one back to the menu bar and one to leave. A reset stays on the menu
  // bar and needs one. Letters work in either case.
  struct Case {
    const char* keys;
    int row, column;
    const char* shown;
  } cases[] = {
      {"P <Esc> <Esc>", 13, 13, "ZEL Tradevisory Suite"},
      {"m <Esc> <Esc>", 8, 19, " Menu Title "},
      {"T <Esc> <Esc>", 5, 15, " Text Screen Title "},
      {"h <Esc> <Esc>", 9, 5, " You may receive on-line help anywhere "},
      {"S <Esc> <Esc>", 4, 1, "XYZ   Security    08/31/87"},
      {"c <Esc>", 10, 9, "** Default Colors Have Been Reset **"},
      {"B <Esc>", 10, 6, "** Default Black/White Have Been Reset **"},
  };
  for (const Case& c : cases) {
    Session run = run_colours(c.keys);
    // With no key missing and none left over, the script matches exactly the keys the screens
    // asked for.
    EXPECT_FALSE(run.keys_ran_out) << c.keys;
    EXPECT_EQ(run.keys_left, 0u) << c.keys;
    ASSERT_GE(run.screens.size(), 2u) << c.keys;
    EXPECT_EQ(text_at(run.screens[1], c.row, c.column, static_cast<int>(std::strlen(c.shown))),
              c.shown)
        << c.keys;
  }
}

TEST_F(ColourSelectionTest, TheHighlightWrapsAroundAndDownChooses) {
  // Left from the first item goes round to the last, the black and white reset.
  Session run = run_colours("<Left> <Enter> <Esc>");
  EXPECT_TRUE(shows(run.screens.at(2), "** Default Black/White Have Been Reset **"));
  EXPECT_EQ(cell_attribute(run.screens[1], 1, 66), menu_bold);
  EXPECT_EQ(cell_attribute(run.screens[1], 1, 1), screen_colours);
  // End goes to the last item and Right wraps to the first, so Down opens the Paint sample.
  run = run_colours("<End> <Right> <Down> <Esc> <Esc>");
  EXPECT_TRUE(shows(run.screens.at(3), "ZEL Tradevisory Suite"));
  run = run_colours("<Right> <Down> <Esc> <Esc>");
  EXPECT_TRUE(shows(run.screens.at(2), " Menu Title "));
  EXPECT_FALSE(run.keys_ran_out);
  // The beep count runs on from earlier runs, so only the difference tells what this run did.
  int before = beeps();
  run = run_colours("<Up> z <Tab> <Esc>");
  EXPECT_EQ(beeps() - before, 3);
  EXPECT_FALSE(run.keys_ran_out);
}

TEST_F(ColourSelectionTest, AreasBlinkAndTheSelectorBoxSurroundsTheSwatch) {
  Session run = run_colours("m <Right> <Enter> <Esc> <Esc> <Esc>");
  ASSERT_EQ(run.screens.size(), 6u);
  // Area 0, the menu's text, blinks; its name follows the instructions.
  const ScreenCells& text_area = run.screens[1];
  EXPECT_EQ(text_at(text_area, 18, 3, 35), "Area To Select(Blinking): Text     ");
  // Blinking is bit 7 of the attribute: 0x07 becomes 0x87, and the bold text's 0x4F becomes 0xCF.
  EXPECT_EQ(cell_attribute(text_area, 10, 17), 0x87);
  EXPECT_EQ(cell_attribute(text_area, 9, 17), menu_bold);
  // Right: the bold text blinks, the text does not.
  const ScreenCells& bold_area = run.screens[2];
  EXPECT_EQ(text_at(bold_area, 18, 29, 9), "Bold Text");
  EXPECT_EQ(cell_attribute(bold_area, 9, 17), 0xCF);
  EXPECT_EQ(cell_attribute(bold_area, 10, 17), screen_colours);
  // Enter: the palette, its box around 15 on 4 (rows 20 to 22, columns 64
  // to 68), in bright white over the neighbouring swatches' backgrounds.
  const ScreenCells& palette = run.screens[3];
  EXPECT_EQ(text_at(palette, 19, 3, 40), "Use the cursor keys to select new colors");
  EXPECT_EQ(cell_character(palette, 20, 64), 201);
  // Column 64 is the last cell of the swatch for 14 on 3 (53 + 9 + 2), so the corner is 15 on 3.
  // Columns 66 and 68 lie over backgrounds 4 and 5.
  EXPECT_EQ(cell_attribute(palette, 20, 64), 0x3F);
  EXPECT_EQ(cell_character(palette, 20, 66), 205);
  EXPECT_EQ(cell_attribute(palette, 20, 66), 0x4F);
  EXPECT_EQ(cell_character(palette, 20, 68), 187);
  EXPECT_EQ(cell_attribute(palette, 20, 68), 0x5F);
  EXPECT_EQ(cell_character(palette, 21, 64), 186);
  EXPECT_EQ(cell_character(palette, 21, 66), 4);
  EXPECT_EQ(cell_character(palette, 22, 64), 200);
  EXPECT_EQ(cell_attribute(palette, 22, 64), 0x0F);  // below the palette: the panels' background
  // Back at the area after Enter: the palette's cells are as they were.
  const ScreenCells& after = run.screens[4];
  EXPECT_EQ(cell_character(after, 20, 64), ' ');
  // 0x3E is 14 on 3, the swatch's own pair, in the cell where the box had its corner.
  EXPECT_EQ(cell_attribute(after, 20, 64), 0x3E);
}

TEST_F(ColourSelectionTest, ThePaletteSkipsEqualPairsAndWrapsRound) {
  Block b = installed_block();
  set_colour_word(b, &SystemParameters::menu_text_fg, 0);
  set_colour_word(b, &SystemParameters::menu_text_bg, 1);
  save_parameters(b);
  // From 0 on 1, Down would give 1 on 1, so the step goes on to 2.
  Session run = run_colours("m <Enter> <Down> <Enter> <Esc> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  Block saved = saved_parameters();
  EXPECT_EQ(colour_word(saved, &SystemParameters::menu_text_fg), 2);
  EXPECT_EQ(colour_word(saved, &SystemParameters::menu_text_bg), 1);
  // Up from 0 wraps to 15; Right from 7 to 0, skipping 0 when the text is 0.
  save_parameters(b);
  // From 0 on 1, Up gives 15, and the two Lefts take the background from 1 to 0 and then round to
  // 7.
  run_colours("m <Enter> <Up> <Left> <Left> <Enter> <Esc> <Esc>");
  saved = saved_parameters();
  EXPECT_EQ(colour_word(saved, &SystemParameters::menu_text_fg), 15);
  EXPECT_EQ(colour_word(saved, &SystemParameters::menu_text_bg), 7);
  set_colour_word(b, &SystemParameters::menu_text_bg, 7);
  save_parameters(b);
  run_colours("m <Enter> <Right> <Enter> <Esc> <Esc>");
  EXPECT_EQ(colour_word(saved_parameters(), &SystemParameters::menu_text_bg), 1);
  // ESC in the palette keeps the move already made.
  save_parameters(installed_block());
  // The first Esc leaves the palette, the second the help sample and the third the menu bar.
  run_colours("h <Enter> <Down> <Esc> <Esc> <Esc>");
  EXPECT_EQ(colour_word(saved_parameters(), &SystemParameters::help_text_fg), 15);
}

TEST_F(ColourSelectionTest, FixedBackgroundsRefuseLeftAndRightWithABeep) {
  // A Left before the first Enter picks an area and is silent. The beeps counted are for Left and
  // Right after that Enter, in the palette.
  struct Case {
    const char* keys;
    int beeps;
  } cases[] = {
      {"t <Enter> <Left> <Right> <Enter> <Esc> <Esc>", 2},  // Text: text
      {"t <Left> <Enter> <Right> <Enter> <Esc> <Esc>", 1},  // Text: title
      {"m <Left> <Enter> <Left> <Enter> <Esc> <Esc>", 1},   // Menus: title
      {"s <Enter> <Left> <Enter> <Esc> <Esc>", 1},          // Plots: data
      {"s <Left> <Enter> <Right> <Enter> <Esc> <Esc>", 1},  // Plots: outside bands
  };
  for (const Case& c : cases) {
    Block before_run = installed_block();
    save_parameters(before_run);
    int before = beeps();
    Session run = run_colours(c.keys);
    EXPECT_FALSE(run.keys_ran_out) << c.keys;
    EXPECT_EQ(beeps() - before, c.beeps) << c.keys;
    EXPECT_GE(screens_showing(run, "Background color can not be changed."), 1) << c.keys;
    // The whole block is compared, so a refused key must leave every setting alone, not just the
    // background.
    EXPECT_EQ(saved_parameters(), before_run) << c.keys;
  }
  // A background that is not fixed moves: the menus' bold text.
  run_colours("m <Right> <Enter> <Right> <Enter> <Esc> <Esc>");
  // The bold text starts as 15 on 4, so one Right makes the background 5.
  EXPECT_EQ(colour_word(saved_parameters(), &SystemParameters::menu_bold_bg), 5);
}

TEST_F(ColourSelectionTest, OpeningTheTextSamplePutsTheTextOnTheScreenBackground) {
  Block b = installed_block();
  set_colour_word(b, &SystemParameters::text_bg, 3);
  save_parameters(b);
  // No area is entered, so opening the sample is enough to turn the stored background from 3 to 0.
  run_colours("t <Esc> <Esc>");
  EXPECT_EQ(colour_word(saved_parameters(), &SystemParameters::text_bg), 0);
}

TEST_F(ColourSelectionTest, TheResetsSetEveryColourAndOnlyTheMessageShows) {
  Block b = installed_block();
  set_colour_word(b, &SystemParameters::screen_fg, 3);
  set_colour_word(b, &SystemParameters::plot_bands, 9);
  save_parameters(b);
  Session run = run_colours("c <Esc>");
  Block saved = saved_parameters();
  for (int i = 0; i < colour_count; ++i)
    EXPECT_EQ(get_s16(saved.data(), colours_offset + 2 * i), colour_defaults[i]) << i;
  // Nothing but the message changed on the screen below the menu bar.
  ASSERT_EQ(run.screens.size(), 2u);
  // Attributes are compared as well as characters: the settings have already changed, but the
  // screen must not be redrawn in them.
  for (int row = 4; row < 25; ++row) {
    for (int column = 0; column < 80; ++column) {
      // The message has a field of 41 cells, columns 6 to 46.
      if (row == 10 && column >= 6 && column < 47) continue;
      EXPECT_EQ(cell_character(run.screens[1], row, column),
                cell_character(run.screens[0], row, column));
      EXPECT_EQ(cell_attribute(run.screens[1], row, column),
                cell_attribute(run.screens[0], row, column));
    }
  }
  // This run starts with the defaults the first one saved, and the letter moves the highlight to
  // the last item.
  run = run_colours("b <Esc>");
  saved = saved_parameters();
  for (int i = 0; i < colour_count; ++i)
    EXPECT_EQ(get_s16(saved.data(), colours_offset + 2 * i), black_white_defaults[i]) << i;
  // The menu bar keeps the colours it started with until the screen is left.
  EXPECT_EQ(cell_attribute(run.screens.at(1), 1, 66), menu_bold);
  // A reset after another message clears it first.
  run = run_colours("b c <Esc>");
  // The shorter message is padded with three blanks before and two after to fill the 41 cells,
  // which wipes the ends of the longer one.
  EXPECT_EQ(text_at(run.screens.at(2), 10, 6, 41), "   ** Default Colors Have Been Reset **  ");
}

TEST_F(ColourSelectionTest, PlotsNeedAColourMonitorOnEgaOrVga) {
  // A CGA with a colour monitor, then a VGA without one: each fails one half of the condition.
  for (const char* command : {"S 0 1 4 3 2 1", "S 0 1 4 3 5 0"}) {
    Session run = run_sysutil_with(command, "s <Enter> <Esc>");
    EXPECT_FALSE(run.keys_ran_out) << command;
    ASSERT_EQ(run.screens.size(), 3u) << command;
    EXPECT_TRUE(shows(run.screens[1], " Screen Plots Not Available ")) << command;
    EXPECT_FALSE(shows(run.screens[1], "XYZ   Security")) << command;
  }
  Session run = run_sysutil_with("S 0 1 4 3 5 1", "s <Esc> <Esc>");
  EXPECT_TRUE(shows(run.screens.at(1), "XYZ   Security"));
}

TEST_F(ColourSelectionTest, PaintRecoloursTheSampleAtEachStep) {
  // Paint has no areas to choose from and goes straight to the palette, so Enter returns to the
  // menu bar and one Esc leaves.
  Session run = run_colours("p <Down> <Right> <Enter> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  ASSERT_EQ(run.screens.size(), 5u);
  // Screen colours 7 on 0: Down gives 8 on 0, Right 8 on 1.
  EXPECT_EQ(cell_attribute(run.screens[2], 13, 13), 0x08);
  EXPECT_EQ(cell_attribute(run.screens[3], 13, 13), 0x18);
  EXPECT_EQ(cell_attribute(run.screens[3], 4, 1), 0x18);
  EXPECT_EQ(cell_attribute(run.screens[3], 16, 48), 0x18);
  // The panels keep the colours the screen started with.
  EXPECT_EQ(cell_attribute(run.screens[3], 19, 3), 0x07);
  Block saved = saved_parameters();
  EXPECT_EQ(colour_word(saved, &SystemParameters::screen_fg), 8);
  EXPECT_EQ(colour_word(saved, &SystemParameters::screen_bg), 1);
}

TEST_F(ColourSelectionTest, HelpForTheMenuTheAreasAndThePalette) {
  // Each F1 is followed by an Enter that closes the help. The other two Enters go into the palette
  // and back to the areas.
  Session run = run_colours("<F1> <Enter> m <F1> <Enter> <Enter> <F1> <Enter> <Enter> <Esc> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(screens_showing(run, " Paint Screen "), 1);
  EXPECT_EQ(screens_showing(run, " Select Area "), 1);
  // The palette's own title has these words on every screen, so the sentence checked next is what
  // proves that its help was shown.
  EXPECT_EQ(screens_showing(run, " Color Palette "), static_cast<int>(run.screens.size()));
  EXPECT_GE(screens_showing(run, "The selector box in the palette marks the current"), 1);
}

}  // namespace
