// Row-24 prompts and the views paged with PgDn and PgUp.
//
// A prompt blanks its whole row in its colours and writes the text centred
// on it in the same colours: in bold_fg on bold_bg for the screens of the
// programs, in the help colours inside the help viewer.
//
// A paged view shows page 1 and its prompt, then reads keys: PgDn before the
// last page and PgUp after the first turn the page (the view redraws it) and
// show the new page's prompt; PgDn on the last page and PgUp on the first do
// nothing; every other key is the view's to judge, ending it or not.
#pragma once

#include <cstdint>
#include <functional>

#include "lib/keyboard.h"

// Blanks `row` in the colours and centres `text` on it.
void centre_on_row(int16_t row, const char* text, int16_t foreground, int16_t background);

// The prompt of the programs' screens: row 24 in bold_fg on bold_bg.
void show_prompt(const char* text);

// Pages of `per_page` lines or entries needed for `count` of them (rounded
// up; 0 for none).
int page_count(int count, int per_page);

// The prompts of a paged view, by the page shown.
struct PagePrompts {
  const char* first;
  const char* middle;
  const char* last;
};

struct PagedView {
  int pages = 1;  // at least 1
  PagePrompts prompts{};
  // Shows the prompt of the page on row 24.
  std::function<void(const char*)> prompt;
  // Redraws after the page number changed by `step` (+1 or -1); true when the
  // user stopped the drawing, which ends the view.
  std::function<bool(int step)> turn;
  // A key that is not a page turn: true when it ends the view.
  std::function<bool(const KeyPress&)> ends;
};

// How a paged view ended: the key that ended it, or a stop while a page was
// being drawn.
struct PagedViewEnd {
  bool stopped = false;
  KeyPress key;
  int page = 1;  // the page shown when it ended
};

// Shows page 1's prompt and runs the key loop until a key ends the view or
// a turn is stopped.
PagedViewEnd page_through(const PagedView& view);
