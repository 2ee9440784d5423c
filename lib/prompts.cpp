/*
 * Writes centred prompt rows and runs the key loop that turns a view's pages. page_through calls
 * `turn` only after a page key, so page 1 has to be on the screen before the call.
 */
#include "lib/prompts.h"

#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/video.h"
#include "lib/windows.h"

void centre_on_row(int16_t row, const char* text, int16_t foreground, int16_t background) {
  set_cursor(row, 0);
  // Blanking comes first; done later it would wipe out the text.
  write_cells(screen_columns, ' ', foreground, background);
  centre_text(text, foreground, background);
}

void show_prompt(const char* text) {
  centre_on_row(prompt_row, text, system_parameters.bold_fg, system_parameters.bold_bg);
}

// Rounds up: 41 lines at 20 a page give 60 / 20 = 3 pages.
int page_count(int count, int per_page) { return per_page > 0 ? (count + per_page - 1) / per_page : 0; }

namespace {

// Page 1 is tested before the last page, so a one-page view shows `first`, not `last`.
const char* prompt_of(const PagePrompts& prompts, int page, int pages) {
  if (page == 1) return prompts.first;
  return page == pages ? prompts.last : prompts.middle;
}

}  // namespace

PagedViewEnd page_through(const PagedView& view) {
  PagedViewEnd end;
  view.prompt(prompt_of(view.prompts, end.page, view.pages));
  for (;;) {
    end.key = next_key();
    int step = 0;
    if (end.key.is_extended(page_down_scan)) step = end.page < view.pages ? 1 : 0;
    else if (end.key.is_extended(page_up_scan)) step = end.page > 1 ? -1 : 0;
    else if (view.ends(end.key)) return end;
    if (step == 0) continue;
    // Counted before the redraw, so a stopped turn returns the number of the page being drawn.
    end.page += step;
    if (view.turn(step)) {
      end.stopped = true;
      return end;
    }
    view.prompt(prompt_of(view.prompts, end.page, view.pages));
  }
}
