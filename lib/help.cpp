#include "lib/help.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "lib/screen.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "platform/dos_files.h"

char help_file_name[help_file_name_size] = "";
int16_t help_handle = -1;

namespace {

constexpr int16_t prompt_row = 24;
constexpr int16_t screen_columns = 80;
constexpr int16_t page_up_key = 73;
constexpr int16_t page_down_key = 81;

const char single_page_prompt[] = "Press any key to exit help message.";
const char first_page_prompt[] = "Press PgDn key to go to next page or any other key to exit.";
const char middle_page_prompt[] = "Press PgDn key to go to next page or PgUp to go to previous page.";
const char last_page_prompt[] = "Press PgUp key to go to previous page or any other key to exit.";

void wait_for_key() {
  int16_t code;
  read_key(code);
}

// Row 24 blanked in the help bold colours, with `text` centred on it.
void help_prompt(const char* text) {
  const SystemParameters& p = system_parameters;
  set_cursor(prompt_row, 0);
  write_cells(screen_columns, ' ', p.help_bold_fg, p.help_bold_bg);
  centre_text(text, p.help_bold_fg, p.help_bold_bg);
}

// A rectangle of the screen kept while the window covers it.
struct SavedRegion {
  int16_t top, left, bottom, right;
  std::vector<uint8_t> cells;

  SavedRegion(int16_t t, int16_t l, int16_t b, int16_t r)
      : top(t), left(l), bottom(b), right(r),
        cells(static_cast<size_t>((b - t + 1) * (r - l + 1) * 2)) {
    save_region(top, left, bottom, right, cells.data());
  }
  void restore() const { restore_region(top, left, bottom, right, cells.data()); }
};

// The window of an entry, when it lies on the screen with room inside for a
// line and a column (a damaged entry may hold anything).
bool window_fits(const MessageIndexEntry& e) {
  return e.bottom <= prompt_row && e.top + 2 <= e.bottom && e.right < screen_columns &&
         e.left + 2 <= e.right;
}

// Where the pages of a message stand: its lines (the header first), the
// first text line and the line each page starts with.
struct Pages {
  const HelpLines& lines;
  int first_text;  // 0 for a one-line message, whose header is its text
  int lines_per_page;
  int count;
  int page = 1;
  int start;

  Pages(const HelpLines& l, int per_page, int line_count)
      : lines(l), first_text(l.size() > 1 ? 1 : 0), lines_per_page(per_page),
        count((line_count + per_page - 1) / per_page), start(first_text) {}

  // Moves the start forward by a page, stopping at the last line.
  void forward() {
    ++page;
    for (int i = 0; i < lines_per_page && start + 1 < static_cast<int>(lines.size()); ++i) ++start;
  }
  // Moves the start back by a page, stopping at the first text line.
  void back() {
    --page;
    for (int i = 0; i < lines_per_page && start > first_text; ++i) --start;
  }
  const char* prompt() const {
    if (page == 1) return first_page_prompt;
    return page == count ? last_page_prompt : middle_page_prompt;
  }
};

struct TextArea {
  int16_t top, left, bottom, right;
};

void page_through(const TextArea& area, Pages& pages) {
  help_prompt(pages.prompt());
  for (;;) {
    int16_t code;
    int16_t kind = read_key(code);
    if (kind == 1 && code == page_down_key) {
      if (pages.page >= pages.count) continue;
      pages.forward();
    } else if (kind == 1 && code == page_up_key) {
      if (pages.page <= 1) continue;
      pages.back();
    } else {
      return;
    }
    draw_help_page(area.top, area.left, area.bottom, area.right,
                   static_cast<int16_t>(pages.lines_per_page), pages.lines, pages.start);
    help_prompt(pages.prompt());
  }
}

void show_message(int16_t message) {
  HelpLines lines;
  MessageIndexEntry e;
  char title[max_title_length + 1];
  if (find_message(help_handle, message, lines, e, title) != 0 || !window_fits(e)) return;
  int16_t top = e.top, bottom = e.bottom, left = e.left, right = e.right;
  int16_t cursor_row, cursor_column;
  get_cursor(cursor_row, cursor_column);
  SavedRegion window(top, left, bottom, right);
  SavedRegion prompt(prompt_row, 0, prompt_row, screen_columns - 1);

  const SystemParameters& p = system_parameters;
  int inner = right - left - 1;
  // A title wider than the top border would be written beside the window,
  // where nothing is restored.
  if (static_cast<int>(std::strlen(title)) > inner) title[inner] = '\0';
  // The title is drawn in the frame's colour: its own background colour
  // would make it invisible.
  open_window(left, top, right, bottom, e.frame_style, p.help_border_fg, p.help_border_bg,
              p.help_border_fg, title);
  int margin = inner > 2 ? 2 : 1;
  TextArea area{top, static_cast<int16_t>(left + margin), bottom, static_cast<int16_t>(right - margin)};
  int per_page = bottom - top - 1;
  Pages pages(lines, per_page, e.line_count);
  draw_help_page(area.top, area.left, area.bottom, area.right, static_cast<int16_t>(per_page),
                 lines, pages.start);
  if (e.line_count <= per_page) {
    help_prompt(single_page_prompt);
    wait_for_key();
  } else {
    page_through(area, pages);
  }
  prompt.restore();
  window.restore();
  set_cursor(cursor_row, cursor_column);
}

void close_help_file() {
  if (help_handle >= 0) dos_close(help_handle);
  help_handle = -1;
}

}  // namespace

void select_help_file(const char* name) {
  std::snprintf(help_file_name, sizeof help_file_name, "%s", name);
}

int16_t open_help_file() {
  int16_t handle = dos_open(help_file_name, DosAccess::read_only);
  if (handle >= 0) return handle;
  if (handle == dos_too_many_open_files) {
    help_prompt("Help not available. Too many open files.");
    wait_for_key();
  }
  return -1;
}

void show_help(int16_t command) {
  if (command < 0) {
    close_help_file();
  } else if (command == 0) {
    close_help_file();
    help_handle = open_help_file();
  } else if (help_handle >= 0) {
    show_message(command);
  }
}

void draw_help_page(int16_t top, int16_t text_left, int16_t bottom, int16_t text_right,
                    int16_t lines_per_page, const HelpLines& lines, int first) {
  const SystemParameters& p = system_parameters;
  scroll_region(0, p.help_text_fg, p.help_text_bg, static_cast<int16_t>(top + 1),
                static_cast<int16_t>(text_left - 1), static_cast<int16_t>(bottom - 1),
                static_cast<int16_t>(text_right + 1), 0);
  int count = static_cast<int>(lines.size());
  // A longer line is cut at the text's right column: it would overwrite the
  // frame and cells outside the window that are not restored afterwards.
  int width = text_right >= text_left ? text_right - text_left + 1 : 0;
  for (int i = 0; i < lines_per_page && first + i < count; ++i) {
    char text[max_help_line_length + 1];
    std::snprintf(text, sizeof text, "%.*s", width, lines[first + i].text);
    put_text(static_cast<int16_t>(top + 1 + i), text_left, p.help_text_fg, p.help_text_bg, text);
    if (lines[first + i].kind == '>') break;
  }
}
