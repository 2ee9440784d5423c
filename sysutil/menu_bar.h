// A menu bar across the screen: items of one or more text rows, chosen with
// the cursor keys or by typing the start of an item's name.
#pragma once

#include <cstdint>

struct MenuDescriptor {
  int16_t row = 0;  // the items' first row
  int16_t column = 0;
  int16_t vertical = 0;     // 0: a horizontal bar, the only kind drawn here
  int16_t frame_style = 0;  // 0: no frame, else the frame style around the bar
  int16_t vertical_margin = 0;
  int16_t horizontal_margin = 0;
  int16_t text_rows = 1;  // text rows per item
  int16_t items = 0;
  int16_t selected = 0;  // the chosen item; -1 after ESC
  const char* title = "";
  const int16_t* help_numbers = nullptr;  // one per item, shown by F1
  // items × text_rows texts: all first-row texts, then all second-row texts.
  const char* const* texts = nullptr;
};

constexpr int16_t draw_and_choose = 1;
constexpr int16_t choose_only = 2;
constexpr int16_t draw_only = 3;

// Mode draw_and_choose opens the bar's window and writes every item (the
// selected one highlighted); choose_only works on the bar as it stands;
// draw_only draws as draw_and_choose and returns. Then keys: Left and Right move the highlight
// round the bar, Home and End to its ends, Enter and Down choose, ESC sets `selected` to -1, F1
// shows the item's help, and a typed character chooses the item whose name (without its leading
// blanks, in capitals) it starts, or with several such items highlights the first and waits for
// more of the name. Other keys beep.
void menu_bar(int16_t mode, MenuDescriptor& menu);

// The column where item `item` of the bar starts.
int16_t menu_item_column(const MenuDescriptor& menu, int16_t item);
