#include "lib/help.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "lib/prompts.h"
#include "lib/screen.h"
#include "lib/screen_layout.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "platform/code_page_437.h"
#include "platform/dos_files.h"

char help_file_name[help_file_name_size] = "";
int16_t help_handle = -1;

namespace {

const char single_page_prompt[] = "Press any key to exit help message.";
constexpr PagePrompts page_prompts{
    "Press PgDn key to go to next page or any other key to exit.",
    "Press PgDn key to go to next page or PgUp to go to previous page.",
    "Press PgUp key to go to previous page or any other key to exit.",
};

// Row 24 blanked in the help bold colours, with `text` centred on it.
void help_prompt(const char* text) {
  centre_on_row(prompt_row, text, system_parameters.help_bold_fg, system_parameters.help_bold_bg);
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
// first text line and the line the page shown starts with.
struct Pages {
  const HelpLines& lines;
  int first_text;  // 0 for a one-line message, whose header is its text
  int lines_per_page;
  int start;

  Pages(const HelpLines& l, int per_page)
      : lines(l), first_text(l.size() > 1 ? 1 : 0), lines_per_page(per_page), start(first_text) {}

  // Moves the start by a page: forward stopping at the last line, back
  // stopping at the first text line.
  void turn(int step) {
    for (int i = 0; i < lines_per_page; ++i) {
      if (step > 0 && start + 1 < static_cast<int>(lines.size())) ++start;
      if (step < 0 && start > first_text) --start;
    }
  }
};

struct TextArea {
  int16_t top, left, bottom, right;
};

void draw_page(const TextArea& area, const Pages& pages) {
  draw_help_page(area.top, area.left, area.bottom, area.right,
                 static_cast<int16_t>(pages.lines_per_page), pages.lines, pages.start);
}

// Any key that does not turn a page ends the viewer.
void page_through_message(const TextArea& area, Pages& pages, int line_count) {
  PagedView view;
  view.pages = page_count(line_count, pages.lines_per_page);
  view.prompts = page_prompts;
  view.prompt = help_prompt;
  view.turn = [&](int step) {
    pages.turn(step);
    draw_page(area, pages);
    return false;
  };
  view.ends = [](const KeyPress&) { return true; };
  page_through(view);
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
  SavedRegion prompt(prompt_row, 0, prompt_row, last_column);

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
  Pages pages(lines, per_page);
  draw_page(area, pages);
  if (e.line_count <= per_page) {
    help_prompt(single_page_prompt);
    next_key();
  } else {
    page_through_message(area, pages, e.line_count);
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
    next_key();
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

void write_help_text(int16_t message, std::FILE* out) {
  HelpLines lines;
  MessageIndexEntry e;
  char title[max_title_length + 1];
  if (help_handle < 0 || find_message(help_handle, message, lines, e, title) != 0) return;
  auto write_line = [out](std::string_view text) {
    size_t end = text.find_last_not_of(' ');
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    for (char c : text) std::fputs(cp437_to_utf8(static_cast<uint8_t>(c)).c_str(), out);
    std::fputc('\n', out);
  };
  write_line(title);
  for (size_t i = lines.size() > 1 ? 1 : 0; i < lines.size(); ++i) write_line(lines[i].text);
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
