/*
 * Draws a bar of menu items and runs its key loop until one is chosen or ESC is pressed. A MenuBar
 * object lives for one call: its constructor works out the column of each item from the descriptor
 * alone, so choosing works on a bar drawn by an earlier call as long as the descriptor is the
 * same. The choice is kept in the caller's MenuDescriptor, which select() and choose() change as
 * the highlight moves.
 */
#include "sysutil/menu_bar.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "lib/help.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "sysutil/text_routines.h"

namespace {

constexpr int16_t menu_name_options = remove_leading_blanks | to_upper_case;

class MenuBar {
 public:
  explicit MenuBar(MenuDescriptor& menu) : menu_(menu) { place_items(); }

  void draw();
  void highlight(int16_t item, bool bold);
  void choose();
  int16_t column(int16_t item) const { return columns_[static_cast<size_t>(item)]; }

 private:
  // Only the first-row text sets an item's width; a longer second row gets no extra room.
  int16_t length_of(int16_t item) const {
    return static_cast<int16_t>(std::strlen(menu_.texts[item]));
  }
  bool framed() const { return menu_.frame_style != 0; }
  void place_items();
  void select(int16_t item);
  // The items whose name starts with `typed`.
  std::vector<int16_t> matching(const std::string& typed) const;

  MenuDescriptor& menu_;
  std::vector<int16_t> columns_;
};

// The items share the width of the screen: equal gaps, and the columns left
// over given one each to the items from the second on.
void MenuBar::place_items() {
  int16_t items = menu_.items;
  // Least width: the names, one blank between neighbours, the frame's sides and the margins.
  int16_t width =
      static_cast<int16_t>(items - 1 + (framed() ? 2 : 0) + 2 * menu_.horizontal_margin);
  for (int16_t k = 0; k < items; ++k) width = static_cast<int16_t>(width + length_of(k));
  // On 80 columns without frame or margins, names of 10, 10 and 11 characters need 33, which gives
  // a gap of 47 / 2 = 23 and 1 column to spare. They start at 0, 35 and 69, and the last ends at
  // the right edge.
  int16_t gap = items > 1 ? static_cast<int16_t>((screen_columns - width) / (items - 1)) : 0;
  int16_t spare = static_cast<int16_t>(screen_columns - (items - 1) * gap - width);
  columns_.assign(static_cast<size_t>(items), 0);
  if (items == 0) return;
  columns_[0] = static_cast<int16_t>(menu_.horizontal_margin + (framed() ? 1 : 0));
  for (int16_t k = 1; k < items; ++k) {
    columns_[k] =
        static_cast<int16_t>(columns_[k - 1] + gap + length_of(static_cast<int16_t>(k - 1)) + 1);
    if (spare > 0) {
      ++columns_[k];
      --spare;
    }
  }
}

void MenuBar::draw() {
  const SystemParameters& p = system_parameters;
  if (framed()) {
    int16_t top = std::max<int16_t>(0, static_cast<int16_t>(menu_.row - menu_.vertical_margin - 1));
    int16_t bottom = std::min<int16_t>(
        last_row,
        static_cast<int16_t>(menu_.row + menu_.text_rows - 1 + menu_.vertical_margin + 1));
    open_window(0, top, last_column, bottom, menu_.frame_style, p.menu_border_fg, p.menu_border_bg,
                p.menu_title_fg, menu_.title);
  }
  for (int16_t k = 0; k < menu_.items; ++k) highlight(k, false);
}

void MenuBar::highlight(int16_t item, bool bold) {
  // Lets callers pass a `selected` of -1, which then highlights nothing.
  if (item < 0 || item >= menu_.items) return;
  const SystemParameters& p = system_parameters;
  int16_t fg = bold ? p.menu_bold_fg : p.menu_text_fg;
  int16_t bg = bold ? p.menu_bold_bg : p.menu_text_bg;
  for (int16_t r = 0; r < menu_.text_rows; ++r)
    put_text(static_cast<int16_t>(menu_.row + r), columns_[item], fg, bg,
             menu_.texts[r * menu_.items + item]);
}

void MenuBar::select(int16_t item) {
  if (item == menu_.selected) return;
  highlight(menu_.selected, false);
  menu_.selected = item;
  highlight(item, true);
}

std::vector<int16_t> MenuBar::matching(const std::string& typed) const {
  std::vector<int16_t> found;
  for (int16_t k = 0; k < menu_.items; ++k) {
    char name[96];
    // choose() keeps the typed letters in capitals, so the name must be too for the comparison.
    clean_text(name, sizeof name, menu_.texts[k], menu_name_options);
    if (std::strncmp(name, typed.c_str(), typed.size()) == 0) found.push_back(k);
  }
  return found;
}

void MenuBar::choose() {
  if (menu_.items <= 0) {
    menu_.selected = -1;
    return;
  }
  // An ESC in an earlier call leaves -1 here; the bar then starts on its first item.
  if (menu_.selected < 0 || menu_.selected >= menu_.items) menu_.selected = 0;
  highlight(menu_.selected, true);
  std::string typed;
  discard_keys();
  for (;;) {
    KeyPress key = next_key();
    int16_t last = static_cast<int16_t>(menu_.items - 1);
    if (key.kind == extended_key) {
      // Moving the highlight, or any other extended key, starts the typed name afresh.
      typed.clear();
      switch (key.code) {
        case left_scan:
          select(menu_.selected == 0 ? last : static_cast<int16_t>(menu_.selected - 1));
          break;
        case right_scan:
          select(menu_.selected == last ? 0 : static_cast<int16_t>(menu_.selected + 1));
          break;
        case home_scan:
          select(0);
          break;
        case end_scan:
          select(last);
          break;
        case down_scan:
          return;
        case f1_scan:
          if (menu_.help_numbers) show_help(menu_.help_numbers[menu_.selected]);
          break;
        default:
          error_beep();
          break;
      }
      continue;
    }
    if (key.code == enter_character) return;
    if (key.code == escape_character) {
      menu_.selected = -1;
      return;
    }
    if (key.code < ' ' || key.code > '~') {
      error_beep();
      continue;
    }
    std::string candidate = typed + static_cast<char>(std::toupper(key.code));
    std::vector<int16_t> found = matching(candidate);
    if (found.empty()) {
      error_beep();
      continue;
    }
    select(found.front());
    if (found.size() == 1) return;
    typed = candidate;
  }
}

}  // namespace

void menu_bar(int16_t mode, MenuDescriptor& menu) {
  MenuBar bar(menu);
  if (mode == draw_and_choose || mode == draw_only) bar.draw();
  if (mode == draw_only) {
    bar.highlight(menu.selected, true);
    return;
  }
  bar.choose();
}

int16_t menu_item_column(const MenuDescriptor& menu, int16_t item) {
  if (item < 0 || item >= menu.items) return 0;
  // The constructor takes a descriptor it may change, so the const one is copied; nothing is
  // drawn.
  MenuDescriptor copy = menu;
  return MenuBar(copy).column(item);
}
