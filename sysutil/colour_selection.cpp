/*
 * Runs the colour editor: a menu bar picks a sample, choose_areas picks one of its areas, and
 * pick_colour moves a selector over the palette. pick_colour handles one colour step per call and
 * returns 1 so that its caller can redraw the sample and call again, or 0 when the user is done.
 * Steps are written straight into system_parameters, so leaving with Esc keeps them. The menu text
 * colours are swapped in and out around the menu bar, and the panels use the screen colours found
 * on entry throughout.
 */
#include "sysutil/colour_selection.h"

#include <array>

#include "lib/help.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/screen.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "sysutil/colour_samples.h"
#include "sysutil/command_line.h"
#include "sysutil/help_switching.h"
#include "sysutil/menu_bar.h"

namespace {

// The palette: foreground f on row 6 + f, background b in columns 53 + 3b
// to 55 + 3b, a diamond in the middle cell.
constexpr int16_t palette_frame_top = 4, palette_frame_bottom = 23;
// The swatches fill rows 6 to 21 and columns 53 to 76. The frame stays one cell further off, so
// the selector's box, reaching rows 5 to 22 and columns 52 to 77, never touches it.
constexpr int16_t palette_frame_left = 51, palette_frame_right = 78;
constexpr int16_t palette_top = 6, palette_left = 53;
constexpr int16_t foregrounds = 16, backgrounds = 8;
constexpr int16_t swatch_width = 3;
constexpr uint8_t swatch_mark = 4;
constexpr int16_t selector_foreground = 15;

constexpr int16_t instructions_top = 17, instructions_bottom = 23;
constexpr int16_t instructions_left = 1, instructions_right = 48;
// Wide enough for the longer of the two reset messages, 41 characters from column 6; the shorter
// one from column 9 ends within it.
constexpr int16_t reset_message_row = 10, reset_message_column = 6, reset_message_cells = 41;
constexpr int16_t area_name_row = 18, area_name_column = 29;

constexpr int16_t area_help = 29, palette_help = 30, no_plots_help = 28;

// The Enter key's symbol, three characters side by side.
const char enter_symbol[] = "\x11\xC4\xD9";

// One piece of a line. Columns have to follow on by hand: "Press [" takes 7 cells from column 3,
// the Enter symbol 10 to 12, and the text goes on at 13.
struct Instruction {
  int16_t row;
  int16_t column;
  const char* text;
};

const Instruction menu_instructions[] = {
    {18, 3, "To select colors for a specific screen  use"},
    {19, 3, "the cursor keys to move the selector bar to"},
    {20, 3, "your selection and press ["},
    {20, 29, enter_symbol},
    {20, 32, "] or enter the"},
    {21, 3, "first character of the selection."},
    {22, 3, "Press [Esc] to exit from Color Selection."},
};

const Instruction area_instructions[] = {
    {18, 3, "Area To Select(Blinking):"},
    {20, 3, "Press ["},
    {20, 10, "\x1B"},
    {20, 11, "] and ["},
    {20, 18, "\x1A"},
    {20, 19, "] to select area to modify."},
    {21, 3, "Press ["},
    {21, 10, enter_symbol},
    {21, 13, "] to modify selected area."},
    {22, 3, "Press [Esc] to exit to menu selections."},
};

const Instruction palette_instructions[] = {
    {19, 3, "Use the cursor keys to select new colors"},
    {20, 3, "from the palette."},
    {21, 3, "Press ["},
    {21, 10, enter_symbol},
    {21, 13, "] to save the selected color."},
};

// The menu of samples and resets, and what each item does.
enum Choice : int16_t {
  // The values are menu.selected + 1, so a selection of -1 means leave and the items count from 1
  // in menu order.
  leave = 0,
  paint = 1,
  menus,
  text,
  help,
  plots,
  colour_reset,
  black_white_reset
};

// The first seven texts are the upper lines of the items and the next seven the lower lines. Both
// lines of an item have the same width.
const char* const menu_texts[] = {
    " Paint  ", " Menus ", "  Text   ", "   Help   ", " Screen ", " Color ", " Black/White ",
    " Screen ", "       ", " Screens ", " Messages ", " Plots  ", " Reset ", "    Reset    ",
};
const int16_t menu_help[] = {21, 22, 23, 24, 25, 26, 27};

MenuDescriptor colour_menu() {
  MenuDescriptor menu;
  menu.row = 1;
  menu.column = 0;
  menu.frame_style = 3;
  menu.text_rows = 2;
  menu.items = 7;
  menu.title = " Color Selection ";
  menu.help_numbers = menu_help;
  menu.texts = menu_texts;
  return menu;
}

// The four menu text colours, which the menu bar of this screen is drawn in.
struct MenuColours {
  int16_t text_fg, text_bg, bold_fg, bold_bg;
};

MenuColours menu_colours() {
  const SystemParameters& p = system_parameters;
  return {p.menu_text_fg, p.menu_text_bg, p.menu_bold_fg, p.menu_bold_bg};
}

void set_menu_colours(const MenuColours& c) {
  SystemParameters& p = system_parameters;
  p.menu_text_fg = c.text_fg;
  p.menu_text_bg = c.text_bg;
  p.menu_bold_fg = c.bold_fg;
  p.menu_bold_bg = c.bold_bg;
}

void blank(int16_t top, int16_t left, int16_t bottom, int16_t right, PanelColours panels) {
  scroll_region(0, panels.foreground, panels.background, top, left, bottom, right, 0);
}

template <size_t n>
void show_instructions(const Instruction (&set)[n], PanelColours panels) {
  // Blanks only the inside of the frame, which draw_palette draws once and nothing redraws.
  blank(instructions_top + 1, instructions_left + 1, instructions_bottom - 1,
        instructions_right - 1, panels);
  for (const Instruction& i : set)
    put_text(i.row, i.column, panels.foreground, panels.background, i.text);
}

void draw_palette() {
  const SystemParameters& p = system_parameters;
  draw_frame(palette_frame_top, palette_frame_bottom, palette_frame_left, palette_frame_right, 3,
             p.menu_border_fg, p.menu_border_bg, p.menu_title_fg, " Color Palette ");
  for (int16_t f = 0; f < foregrounds; ++f) {
    for (int16_t b = 0; b < backgrounds; ++b) {
      set_cursor(static_cast<int16_t>(palette_top + f),
                 static_cast<int16_t>(palette_left + swatch_width * b));
      write_cells(swatch_width, ' ', f, b);
      set_cursor(static_cast<int16_t>(palette_top + f),
                 static_cast<int16_t>(palette_left + swatch_width * b + 1));
      // Overwrites the middle blank, so that a swatch shows its background at the sides and its
      // foreground in the mark.
      write_cells(1, swatch_mark, f, b);
    }
  }
  draw_frame(instructions_top, instructions_bottom, instructions_left, instructions_right, 3,
             p.menu_border_fg, p.menu_border_bg, p.menu_title_fg, "");
}

// The background of the palette cell at (row, column), or the panels'
// background outside the palette.
int16_t background_under(int16_t row, int16_t column, PanelColours panels) {
  bool inside = row >= palette_top && row < palette_top + foregrounds && column >= palette_left &&
                column < palette_left + swatch_width * backgrounds;
  // The box covers cells of neighbouring swatches, which must keep their own background. For
  // background 2 its left side is in column 58, and (58 - 53) / 3 gives swatch 1.
  return inside ? static_cast<int16_t>((column - palette_left) / swatch_width) : panels.background;
}

// The box around the swatch of foreground f and background b: double lines
// in bright white over the cells it covers.
void draw_selector(int16_t f, int16_t b, PanelColours panels) {
  // The zeros are the three cells of the chosen swatch itself, which are left as they are.
  static const uint8_t box[3][5] = {
      {201, 205, 205, 205, 187}, {186, 0, 0, 0, 186}, {200, 205, 205, 205, 188}};
  for (int16_t r = 0; r < 3; ++r) {
    for (int16_t c = 0; c < 5; ++c) {
      if (box[r][c] == 0) continue;
      int16_t row = static_cast<int16_t>(palette_top + f - 1 + r);
      int16_t column = static_cast<int16_t>(palette_left - 1 + swatch_width * b + c);
      set_cursor(row, column);
      write_cells(1, box[r][c], selector_foreground, background_under(row, column, panels));
    }
  }
}

// A colour from a damaged file is brought into its range first.
int16_t in_range(int16_t value, int16_t count) {
  // The remainder of a negative number is negative in C++, hence the second step: with a count of
  // 16, -1 becomes 15 and 16 becomes 0. pick_colour also relies on this to wrap round at the
  // palette's edges.
  return static_cast<int16_t>(((value % count) + count) % count);
}

// Recolours one area of a sample: Left and Right choose it, Enter opens the
// palette for it, ESC ends the sample.
void choose_areas(const ColourSample& sample, PanelColours panels) {
  draw_sample(sample);
  // The sample must have at least one area, as the first is used at once.
  int16_t highest = static_cast<int16_t>(sample.areas.size() - 1);
  int16_t area = 0;
  for (;;) {
    const ColourArea& a = sample.areas[area];
    put_text(area_name_row, area_name_column, panels.foreground, panels.background, a.name);
    draw_area(a, true);
    int16_t next = select_area(area, highest);
    // Stops the blinking before the next area starts or the palette opens, and before leaving on
    // Esc.
    draw_area(a, false);
    // The same index back means Enter: with two or more areas, Left and Right always give another
    // one.
    if (next == area) {
      show_instructions(palette_instructions, panels);
      SystemParameters& p = system_parameters;
      // The settings go in by reference, so draw_area already finds the new colour when it
      // redraws.
      while (pick_colour(p.*a.foreground, p.*a.background, a.fixed_background, panels) == 1)
        draw_area(a, false);
      // This also wipes the area's name and any note about a fixed background; the next turn of
      // the loop writes the name again.
      show_instructions(area_instructions, panels);
    }
    if (next < 0) return;
    area = next;
  }
}

// Paint works on the screen colours directly: the whole sample area shows
// each step.
void paint_screen(PanelColours panels) {
  draw_sample(paint_sample);
  show_instructions(palette_instructions, panels);
  SystemParameters& p = system_parameters;
  while (pick_colour(p.screen_fg, p.screen_bg, false, panels) == 1)
    recolour_region(sample_top, sample_left, sample_bottom, sample_right, p.screen_fg, p.screen_bg);
}

}  // namespace

int16_t select_area(int16_t current, int16_t highest) {
  // Keys typed before the area began to blink must not choose for the user.
  discard_keys();
  for (;;) {
    KeyPress key = next_key();
    if (key.is_extended(left_scan))
      return current == 0 ? highest : static_cast<int16_t>(current - 1);
    if (key.is_extended(right_scan))
      return current == highest ? 0 : static_cast<int16_t>(current + 1);
    if (key.is_extended(f1_scan))
      show_help(area_help);
    else if (key.is_character(enter_character))
      return current;
    else if (key.is_character(escape_character))
      return -1;
    else
      error_beep();
  }
}

int16_t pick_colour(int16_t& foreground, int16_t& background, bool fixed_background,
                    PanelColours panels) {
  // Corrects the settings themselves, even if the user changes nothing. The box position is worked
  // out from them, and a foreground of 200 would put it far below the screen; it becomes 8.
  foreground = in_range(foreground, foregrounds);
  background = in_range(background, backgrounds);
  // The box starts one cell above and left of the swatch: foreground 7 on background 1 gives row
  // 12, column 55.
  int16_t top = static_cast<int16_t>(palette_top + foreground - 1);
  int16_t left = static_cast<int16_t>(palette_left - 1 + swatch_width * background);
  // Three rows of five cells, each a character and an attribute byte.
  std::array<uint8_t, 3 * 5 * 2> under;
  save_region(top, left, static_cast<int16_t>(top + 2), static_cast<int16_t>(left + 4),
              under.data());
  draw_selector(foreground, background, panels);
  if (fixed_background)
    put_text(22, 3, panels.foreground, panels.background, "Background color can not be changed.");
  // Runs on every call, so repeats of a held arrow key do not pile up between steps.
  discard_keys();
  // Stays -1 while keys are only answered with help or a beep; 0 ends the choice and 1 reports a
  // step.
  int16_t result = -1;
  while (result < 0) {
    KeyPress key = next_key();
    int16_t step = 0;
    bool of_background = false;
    if (key.is_extended(up_scan))
      step = -1;
    else if (key.is_extended(down_scan))
      step = 1;
    else if (key.is_extended(left_scan) || key.is_extended(right_scan)) {
      of_background = true;
      step = key.is_extended(left_scan) ? -1 : 1;
      if (fixed_background) {
        error_beep();
        continue;
      }
    } else if (key.is_extended(f1_scan)) {
      show_help(palette_help);
      continue;
    } else if (key.is_character(enter_character) || key.is_character(escape_character)) {
      // The loop condition fails at once on 0, so the step below is skipped and both colours stay
      // as they are.
      result = 0;
      continue;
    } else {
      error_beep();
      continue;
    }
    // Equal colours would hide the text: such a pair is stepped over.
    do {
      // With foreground 2 on background 1, Right passes over 2 and stops at 3. One extra step is
      // enough, as only one value can match the other colour.
      if (of_background)
        background = in_range(static_cast<int16_t>(background + step), backgrounds);
      else
        foreground = in_range(static_cast<int16_t>(foreground + step), foregrounds);
    } while (foreground == background);
    result = 1;
  }
  // Top and left still belong to the swatch chosen before the step, so this removes the old box;
  // the next call draws it at the new place.
  restore_region(top, left, static_cast<int16_t>(top + 2), static_cast<int16_t>(left + 4),
                 under.data());
  return result;
}

void colour_selection(int16_t adapter, int16_t monitor) {
  switch_to_library_help();
  SystemParameters& p = system_parameters;
  // Kept in two copies: the colours the menu bar is drawn in, and the user's edits, which are held
  // back until the end.
  const MenuColours starting = menu_colours();
  MenuColours edited = starting;
  // A copy, so that painting the screen colours does not change the instructions or the cleared
  // sample area while the editor runs.
  const PanelColours panels{p.screen_fg, p.screen_bg};
  clear_screen(p.screen_fg, p.screen_bg);
  draw_palette();
  MenuDescriptor menu = colour_menu();
  int16_t mode = draw_and_choose;
  for (;;) {
    show_instructions(menu_instructions, panels);
    menu_bar(mode, menu);
    // The bar is drawn on the first turn only; afterwards it is still on the screen.
    mode = choose_only;
    int16_t choice = static_cast<int16_t>(menu.selected + 1);
    set_cursor_shape(1, 12, 13);
    // Removes the message of an earlier reset before the new choice is carried out.
    set_cursor(reset_message_row, reset_message_column);
    write_cells(reset_message_cells, ' ', panels.foreground, panels.background);
    // Covers the samples made of areas. Paint puts up the palette's instructions itself.
    if (choice >= menus && choice <= plots) show_instructions(area_instructions, panels);
    switch (choice) {
      case leave:
        menu.selected = 0;
        break;
      case paint:
        paint_screen(panels);
        break;
      case menus:
        // The sample has to show the edits so far, not the colours the menu bar uses.
        set_menu_colours(edited);
        choose_areas(menus_sample, panels);
        break;
      case text:
        choose_areas(text_sample, panels);
        break;
      case help:
        choose_areas(help_sample, panels);
        break;
      case plots:
        if (plot_colours_shown(adapter, monitor))
          choose_areas(plots_sample, panels);
        else
          show_help(no_plots_help);
        break;
      case colour_reset:
        set_colours(p, colour_defaults);
        put_text(reset_message_row, 9, panels.foreground, panels.background,
                 "** Default Colors Have Been Reset **");
        break;
      case black_white_reset:
        set_colours(p, black_white_defaults);
        put_text(reset_message_row, 6, panels.foreground, panels.background,
                 "** Default Black/White Have Been Reset **");
        break;
      default:
        break;
    }
    if (choice == leave) break;
    // The menu bar of this screen keeps the colours it started with.
    if (choice == menus || choice == colour_reset || choice == black_white_reset) {
      // Only these choices run with the edited colours in place or may replace them. After the
      // others the settings hold the starting colours, and copying those would lose the edits.
      edited = menu_colours();
      set_menu_colours(starting);
    }
    if (choice != colour_reset && choice != black_white_reset)
      blank(sample_top, sample_left, sample_bottom, sample_right, panels);
  }
  // During the loop the settings held the starting colours whenever the menu bar was up, so the
  // edits are put in for good only here.
  set_menu_colours(edited);
  set_cursor_shape(0, 12, 13);
  restore_help();
}
