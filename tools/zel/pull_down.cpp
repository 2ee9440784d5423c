/*
 * Shows a pull-down menu over the current screen and runs its keyboard loop until a key ends it.
 * pull_down brings the highlight into range and builds a PullDownWindow, whose constructor saves
 * the screen beneath before draw covers it; choose then reads the keys, and the destructor puts
 * the screen back. The caller's PullDown is changed in place, so menu.selected and the marks keep
 * what the user left, whichever way the menu ended.
 */
#include "tools/zel/pull_down.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "lib/help.h"
#include "lib/keyboard.h"
#include "lib/printer.h"
#include "lib/screen_regions.h"
#include "lib/sysparms.h"
#include "lib/windows.h"

namespace {

constexpr int16_t frame_style = 3;

class PullDownWindow {
 public:
  explicit PullDownWindow(PullDown& menu) : menu_(menu) {
    size_t longest = 0;
    for (const PullDownItem& item : menu.items) longest = std::max(longest, std::strlen(item.name));
    // One blank on either side of the longest name, plus four columns for "[X] ": a longest name
    // of 10 with marks gives 16.
    width_ = static_cast<int16_t>(longest + 2 + (menu.marks ? 4 : 0));
    bottom_ = static_cast<int16_t>(menu.top + static_cast<int16_t>(menu.items.size()) + 1);
    right_ = static_cast<int16_t>(menu.left + width_ + 1);
    // Two bytes for each cell, frame included. Five items of width 16 at top 2, left 0 give
    // bottom_ 8 and right_ 17, so 7 rows of 18 columns take 252 bytes.
    saved_.resize(static_cast<size_t>((bottom_ - menu.top + 1) * (right_ - menu.left + 1) * 2));
    save_region(menu.top, menu.left, bottom_, right_, saved_.data());
  }
  ~PullDownWindow() { restore_region(menu_.top, menu_.left, bottom_, right_, saved_.data()); }

  void draw() {
    const SystemParameters& p = system_parameters;
    open_window(menu_.left, menu_.top, right_, bottom_, frame_style, p.menu_border_fg,
                p.menu_border_bg, p.menu_title_fg, menu_.title);
    for (int16_t k = 0; k < count(); ++k) write_item(k, k == menu_.selected);
  }

  PullDownEnd choose();

 private:
  int16_t count() const { return static_cast<int16_t>(menu_.items.size()); }

  void write_item(int16_t k, bool bold) {
    const SystemParameters& p = system_parameters;
    std::string text = " ";
    if (menu_.marks) text += (*menu_.marks)[static_cast<size_t>(k)] ? "[X] " : "[ ] ";
    text += menu_.items[static_cast<size_t>(k)].name;
    text.resize(static_cast<size_t>(width_), ' ');
    put_text(static_cast<int16_t>(menu_.top + 1 + k), static_cast<int16_t>(menu_.left + 1),
             bold ? p.menu_bold_fg : p.menu_text_fg, bold ? p.menu_bold_bg : p.menu_text_bg,
             text.c_str());
  }

  void select(int16_t k) {
    // The old row is redrawn plain while menu_.selected still names it. If k is that same row, the
    // second write leaves it highlighted.
    write_item(menu_.selected, false);
    menu_.selected = k;
    write_item(k, true);
  }

  void toggle(int16_t k) {
    std::vector<bool>& marks = *menu_.marks;
    marks[static_cast<size_t>(k)] = !marks[static_cast<size_t>(k)];
    // select redraws row k even when it is already highlighted, which is what brings the new mark
    // to the screen.
    select(k);
  }

  // The item whose name starts with the letter, or -1.
  int16_t item_of_letter(int16_t code) const {
    for (int16_t k = 0; k < count(); ++k) {
      const char* name = menu_.items[static_cast<size_t>(k)].name;
      // The first match wins, so a later item with the same initial is reached by the arrow keys
      // only. The cast keeps toupper from getting a negative char.
      if (std::toupper(static_cast<unsigned char>(name[0])) == std::toupper(code)) return k;
    }
    return -1;
  }

  PullDown& menu_;
  int16_t width_ = 0, bottom_ = 0, right_ = 0;
  std::vector<uint8_t> saved_;
};

PullDownEnd PullDownWindow::choose() {
  discard_keys();
  int16_t last = static_cast<int16_t>(count() - 1);
  for (;;) {
    KeyPress key = next_key();
    if (key.kind == extended_key) {
      switch (key.code) {
        case up_scan:
          select(menu_.selected == 0 ? last : static_cast<int16_t>(menu_.selected - 1));
          break;
        case down_scan:
          select(menu_.selected == last ? 0 : static_cast<int16_t>(menu_.selected + 1));
          break;
        case home_scan:
          select(0);
          break;
        case end_scan:
          select(last);
          break;
        case left_scan:
          return PullDownEnd::left;
        case right_scan:
          return PullDownEnd::right;
        case f1_scan:
          show_help(menu_.items[static_cast<size_t>(menu_.selected)].help);
          break;
        default:
          error_beep();
          break;
      }
      continue;
    }
    if (key.code == enter_character) return PullDownEnd::chosen;
    if (key.code == escape_character) return PullDownEnd::closed;
    if (menu_.marks && key.code == ' ') {
      toggle(menu_.selected);
      continue;
    }
    // Codes from 128 up never reach isalpha, so they beep like any other key without a meaning
    // here.
    int16_t k = key.code < 128 && std::isalpha(key.code) ? item_of_letter(key.code) : -1;
    if (k < 0) {
      error_beep();
    } else if (menu_.marks) {
      toggle(k);
    } else {
      select(k);
      return PullDownEnd::chosen;
    }
  }
}

}  // namespace

PullDownEnd pull_down(PullDown& menu) {
  // This comes before the clamp because with no items the upper bound would be -1, below the lower
  // one, which std::clamp does not allow.
  if (menu.items.empty()) return PullDownEnd::closed;
  menu.selected =
      std::clamp<int16_t>(menu.selected, 0, static_cast<int16_t>(menu.items.size() - 1));
  PullDownWindow window(menu);
  window.draw();
  return window.choose();
}
