// A pull-down menu: a framed window of items below the menu bar, in the
// menu colours of the settings (border and title in menu_border_fg and
// menu_title_fg on menu_border_bg, items in menu_text_fg on menu_text_bg,
// the highlighted one in menu_bold_fg on menu_bold_bg).
//
// Up and Down move the highlight round the items, Home and End to the ends;
// Enter chooses the highlighted item and a typed letter the item whose name
// starts with it; F1 shows the item's help; ESC closes the menu; Left and
// Right close it to open the neighbour on the bar. With marks, the items
// are a choice of several: Space or the item's letter marks or unmarks an
// item ([X]), and Enter takes the marks. Other keys beep. The screen under
// the window is restored when the menu closes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

struct PullDownItem {
  const char* name;
  int16_t help = 0;  // help message shown by F1, 0 for none
};

struct PullDown {
  int16_t top = 0;
  int16_t left = 0;
  const char* title = "";
  std::span<const PullDownItem> items;
  int16_t selected = 0;
  std::vector<bool>* marks = nullptr;  // one per item when a choice of several
};

enum class PullDownEnd { chosen, closed, left, right };

PullDownEnd pull_down(PullDown& menu);
