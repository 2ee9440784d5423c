/*
 * Draws the video memory of the virtual PC with curses and turns terminal input into keystrokes in
 * its keyboard buffer. Drawing goes through show, which compares the active page with a shadow
 * copy of the cells last drawn and sends the differences in one update. Input goes through
 * read_input and take_input, which also handles a change of the terminal's size. The flag ended_
 * ties giving the terminal back to taking it over again: after shut_down, the next show or read
 * calls resume first. Signals and process exit have their own ways of restoring the terminal, set
 * up in take_over.
 */
#include "platform/terminal_front_end.h"

#include <langinfo.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "platform/code_page_437.h"
#include "platform/signals.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_look.h"
#include "platform/terminal_type.h"

// Curses last: its macros (move, clear, timeout, ...) must not reach the
// headers above.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto refresh_interval = std::chrono::milliseconds(30);
constexpr int screen_rows = Machine::rows;
constexpr int screen_columns = 80;
// After an Esc byte curses waits this long for the rest of a key sequence, so a lone Esc key
// arrives this much later.
constexpr int escape_delay_ms = 25;

// How one code page 437 code is drawn: a wide character, or (when `wide` is
// 0) a line-drawing or ASCII character.
struct Glyph {
  wchar_t wide = 0;
  chtype narrow = ' ';
};

// A terminal string capability, or nullptr when the terminal lacks it.
const char* capability(const char* name) {
  const char* s = tigetstr(name);
  // tigetstr gives -1 for a name that is no string capability and null for one that is absent. An
  // empty string counts as absent too, so callers test for nullptr alone.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1) || s[0] == '\0') return nullptr;
  return s;
}

// A capability without its padding ("$<5>"), which only delay routines read.
std::string without_padding(const char* s) {
  std::string out;
  while (*s != '\0') {
    // A "$<" without a closing ">" is no padding and is copied as it stands.
    const char* end = s[0] == '$' && s[1] == '<' ? std::strchr(s, '>') : nullptr;
    if (end != nullptr) {
      s = end + 1;
    } else {
      out += *s++;
    }
  }
  return out;
}

// What a signal handler writes to give the screen back: plain colours, the
// normal cursor, the keypad's normal mode, the screen of the shell.
std::string reset_text() {
  std::string text;
  // The order matters: rmcup comes last, so that the other resets are sent before the shell's
  // screen returns. Capabilities the terminal lacks are left out.
  for (const char* name : {"sgr0", "cnorm", "Se", "rmkx", "rmcup"}) {
    if (const char* s = capability(name)) text += without_padding(s);
  }
  return text;
}

// The ACS_ names read a table that curses fills when it starts, so this must run after newterm and
// cannot be a constant table. The result 0 means that no line-drawing character fits, and glyph_of
// then takes the ASCII look-alike.
chtype line_drawing(LinePiece piece) {
  switch (piece) {
    case LinePiece::none: break;
    case LinePiece::horizontal: return ACS_HLINE;
    case LinePiece::vertical: return ACS_VLINE;
    case LinePiece::upper_left: return ACS_ULCORNER;
    case LinePiece::upper_right: return ACS_URCORNER;
    case LinePiece::lower_left: return ACS_LLCORNER;
    case LinePiece::lower_right: return ACS_LRCORNER;
    case LinePiece::left_tee: return ACS_LTEE;
    case LinePiece::right_tee: return ACS_RTEE;
    case LinePiece::top_tee: return ACS_TTEE;
    case LinePiece::bottom_tee: return ACS_BTEE;
    case LinePiece::cross: return ACS_PLUS;
    case LinePiece::block: return ACS_BLOCK;
    case LinePiece::shade: return ACS_CKBOARD;
  }
  return 0;
}

Glyph glyph_of(uint8_t code, bool utf8) {
  Glyph g;
  wchar_t w = static_cast<wchar_t>(cp437_to_unicode(code));
  // wcwidth depends on the locale set in take_over. A character of any other width than 1 would
  // push the rest of the row out of its columns.
  if (utf8 && wcwidth(w) == 1) {
    g.wide = w;
    return g;
  }
  chtype line = line_drawing(cp437_line_piece(code));
  g.narrow = line != 0 ? line : static_cast<chtype>(cp437_to_ascii(code));
  return g;
}

attr_t curses_attributes(const CellLook& look) {
  attr_t a = A_NORMAL;
  if (look.bold) a |= A_BOLD;
  if (look.blink) a |= A_BLINK;
  if (look.underline) a |= A_UNDERLINE;
  if (look.reverse) a |= A_REVERSE;
  return a;
}

// Picks the richest colour depth the terminal has pairs for: 8 backgrounds with 16 foregrounds
// need 128 pairs, with 8 foregrounds 64. With fewer pairs, or when colour cannot start, cells are
// shown the monochrome way.
TerminalColours start_colours() {
  if (!has_colors() || start_color() != OK) return TerminalColours::none;
  TerminalColours colours = COLORS >= 16 && COLOR_PAIRS >= 128 ? TerminalColours::sixteen
                            : COLOR_PAIRS >= 64                ? TerminalColours::eight
                                                               : TerminalColours::none;
  int foregrounds = colours == TerminalColours::sixteen ? 16 : 8;
  for (int bg = 0; colours != TerminalColours::none && bg < 8; ++bg) {
    for (int fg = 0; fg < foregrounds; ++fg) {
      CellLook look;
      look.foreground = static_cast<uint8_t>(fg);
      look.background = static_cast<uint8_t>(bg);
      // The number comes from the same function draw_cell uses, so the pair defined here is the
      // pair drawn later. Pair 0 is skipped because curses reserves it for the default colours.
      int pair = colour_pair(look, colours);
      if (pair != 0) init_pair(static_cast<short>(pair), static_cast<short>(fg), static_cast<short>(bg));
    }
  }
  return colours;
}

void restore_cursor_style() {
  if (const char* reset = capability("Se")) putp(reset);
}

// Runs at process exit, also when exit is called while the front end still exists. It uses only
// curses's own state, because no front end object can be relied on here; when curses never started
// or has already ended, it does nothing.
void leave_curses_at_exit() {
  if (stdscr == nullptr || isendwin()) return;
  restore_cursor_style();
  endwin();
}

class TerminalFrontEnd final : public FrontEnd {
 public:
  TerminalFrontEnd() { take_over(); }
  // The screen is freed last, since shut_down still needs it for the cursor style and endwin.
  ~TerminalFrontEnd() override {
    shut_down();
    delscreen(screen_);
  }

  void screen_changed(const Machine& m) override {
    dirty_ = true;
    // Within the interval the change is only marked in dirty_, and a later show draws it. With
    // changes 10 and 31 ms after a show, the first waits and the second draws both.
    if (Clock::now() - last_show_ >= refresh_interval) show(m);
  }

  void collect_keys(Machine& m) override {
    // Draws a change that screen_changed had put off, so that the last of a burst of changes does
    // not stay unseen while the program polls for keys.
    if (dirty_ && Clock::now() - last_show_ >= refresh_interval) show(m);
    TerminalInput input;
    while (read_input(false, input)) take_input(input, m);
  }

  void wait_for_key(Machine& m) override {
    show(m);
    TerminalInput input;
    // Some input adds no keystroke, such as a resize or a key the PC lacks, so the loop tests the
    // buffer and not the read.
    while (m.keyboard_buffer.empty()) {
      if (read_input(true, input)) {
        take_input(input, m);
      } else if (errno != EINTR) {
        input_ended();
      }
    }
  }

  bool key_can_come() const override { return true; }

  void waiting(const Machine& m, unsigned frequency) override {
    show(m);
    if (frequency != 0) beep();
  }

  // Calling it again does nothing until resume clears ended_. The guard is released only after
  // endwin, so that it stays in force until the terminal is given back.
  void shut_down() override {
    if (ended_) return;
    ended_ = true;
    restore_cursor_style();
    endwin();
    release_terminal_guard();
  }

 private:
  // Sets the terminal up in a fixed order. The locale must be set before newterm for curses to
  // handle wide characters, and the steps that read capabilities, colours, key codes or
  // line-drawing characters need newterm to have succeeded.
  void take_over() {
    std::setlocale(LC_CTYPE, "");
    bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    if (!full_screen_terminal(STDOUT_FILENO)) unusable_terminal();
    // Before curses starts, so that it leaves these signals to the guard.
    guard_terminal(STDOUT_FILENO);
    screen_ = newterm(nullptr, stdout, stdin);
    if (screen_ == nullptr) {
      release_terminal_guard();
      unusable_terminal();
    }
    raw();
    noecho();
    // Keeps Enter arriving as 13 instead of being turned into a line feed.
    nonl();
    // Makes curses deliver a key's escape sequence as one function-key code, which the key
    // translation relies on.
    keypad(stdscr, TRUE);
    intrflush(stdscr, FALSE);
    typeahead(-1);  // finish every screen update even while keys arrive
    set_escdelay(escape_delay_ms);
    colours_ = start_colours();
    keys_ = find_control_key_codes();
    for (int code = 0; code < 256; ++code) glyphs_[code] = glyph_of(static_cast<uint8_t>(code), utf8);
    cursor_style_ = capability("Ss");
    set_terminal_reset_text(reset_text());
    // A static local is initialised once, so a second front end in the same process does not
    // register the handler again.
    static const bool registered = std::atexit(leave_curses_at_exit) == 0;
    (void)registered;
  }

  // After shut_down: takes the terminal over again and redraws everything.
  void resume() {
    ended_ = false;
    guard_terminal(STDOUT_FILENO);
    // Other output may have covered the screen since endwin, so curses must repaint it whole
    // instead of trusting its own copy. Forgetting what was shown also makes place_cursor send the
    // cursor style again, which shut_down had reset.
    clearok(curscr, TRUE);
    forget_shown();
    doupdate();
  }

  void forget_shown() {
    shadow_valid_ = false;
    shown_cursor_valid_ = false;
  }

  bool too_small() const { return LINES < screen_rows || COLS < screen_columns; }

  // Every redraw passes through here. Drawing only prepares curses's virtual screen, and the
  // single doupdate at the end sends page and cursor together.
  void show(const Machine& m) {
    if (ended_) resume();
    dirty_ = false;
    last_show_ = Clock::now();
    if (too_small()) {
      show_notice();
    } else {
      draw_page(m);
      place_cursor(m);
    }
    doupdate();
  }

  void show_notice() {
    // The notice is written once and then left alone. A resize clears the flag in take_input, so
    // the size it states is brought up to date.
    if (notice_shown_) return;
    notice_shown_ = true;
    forget_shown();
    curs_set(0);
    werase(stdscr);
    char size[80];
    std::snprintf(size, sizeof size, "This terminal is %d x %d.", COLS, LINES);
    const char* lines[] = {"This program needs a terminal of at least", "80 columns and 25 rows.",
                           size, "Please make it larger."};
    int row = 0;
    // The limit of COLS characters cuts a line that is too long instead of letting it wrap into
    // the next one.
    for (const char* line : lines) mvwaddnstr(stdscr, row++, 0, line, COLS);
    wnoutrefresh(stdscr);
  }

  void draw_page(const Machine& m) {
    int columns = m.columns();
    // The shadow holds raw cells, so it cannot tell that the same attribute looks different in
    // another video mode or that the columns have changed. Each such change, and a notice on the
    // screen, forces a full redraw.
    if (columns != shown_columns_ || m.video_mode != shown_mode_ || notice_shown_) {
      shown_columns_ = columns;
      shown_mode_ = m.video_mode;
      notice_shown_ = false;
      forget_shown();
    }
    // A 40-column page draws only the left half, so without the erase the right half would keep
    // the previous page.
    if (!shadow_valid_) werase(stdscr);
    int page = m.active_page % Machine::pages;
    for (int row = 0; row < screen_rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        int at = m.cell_offset(page, row, column);
        // The character is the low byte and the attribute the high byte: 'A' (0x41) with attribute
        // 0x1E gives 0x1E41.
        uint16_t cell = static_cast<uint16_t>(m.video[at] | m.video[at + 1] << 8);
        // A shadow row is 80 cells in every mode, so row 2, column 5 is at 165 even with 40
        // columns.
        uint16_t& shown = shadow_[row * screen_columns + column];
        if (shadow_valid_ && shown == cell) continue;
        shown = cell;
        draw_cell(row, column, m.video[at], m.video[at + 1]);
      }
    }
    shadow_valid_ = true;
    wnoutrefresh(stdscr);
  }

  void draw_cell(int row, int column, uint8_t code, uint8_t attribute) {
    // Reads shown_mode_, which draw_page must have set for this page beforehand.
    CellLook look = cell_look(attribute, colours_, shown_mode_);
    attr_t attributes = curses_attributes(look);
    short pair = static_cast<short>(colour_pair(look, colours_));
    // An invisible cell is drawn as a blank but keeps its attributes.
    const Glyph& g = glyphs_[look.invisible ? ' ' : code];
    if (g.wide != 0) {
      wchar_t text[2] = {g.wide, 0};
      cchar_t cell;
      setcchar(&cell, text, attributes, pair, nullptr);
      mvwadd_wch(stdscr, row, column, &cell);
    } else {
      mvwaddch(stdscr, row, column, g.narrow | attributes | COLOR_PAIR(pair));
    }
  }

  void place_cursor(const Machine& m) {
    int page = m.active_page % Machine::pages;
    CursorPosition at = m.cursor[page];
    CursorLook look = cursor_look(m.cursor_shape, m.video_mode);
    // A cursor outside the visible page is hidden, not clamped to the edge.
    if (at.row >= screen_rows || at.column >= m.columns()) look = CursorLook::hidden;
    if (!shown_cursor_valid_ || look != shown_cursor_) set_cursor_look(look);
    // Drawing cells moves the curses cursor along, so this move has to come after draw_page.
    if (look != CursorLook::hidden) wmove(stdscr, at.row, at.column);
    wnoutrefresh(stdscr);
  }

  // A blinking underline or block as on the PC, where the terminal can set
  // the cursor's style; otherwise its normal and its very visible cursor.
  void set_cursor_look(CursorLook look) {
    shown_cursor_ = look;
    shown_cursor_valid_ = true;
    if (look == CursorLook::hidden) {
      curs_set(0);
      return;
    }
    if (cursor_style_ != nullptr) {
      // The style string only selects the shape; a cursor hidden earlier must be made visible
      // separately.
      curs_set(1);
      putp(tiparm(cursor_style_, look == CursorLook::underline ? 3 : 1));
    } else {
      curs_set(look == CursorLook::underline ? 1 : 2);
    }
  }

  bool read_input(bool wait, TerminalInput& input) {
    if (ended_) resume();
    // Waits without limit for -1 and returns at once for 0.
    wtimeout(stdscr, wait ? -1 : 0);
    wint_t c = 0;
    // Cleared so that the EINTR test in wait_for_key sees the result of this read and not an older
    // error.
    errno = 0;
    int result = wget_wch(stdscr, &c);
    if (result == ERR) return false;
    // The number alone is ambiguous: 258 is KEY_DOWN as a key code but the letter U+0102 as a
    // character.
    input.function_key = result == KEY_CODE_YES;
    input.code = static_cast<uint32_t>(c);
    return true;
  }

  void take_input(TerminalInput input, Machine& m) {
    if (input.function_key && input.code == static_cast<uint32_t>(KEY_RESIZE)) {
      // The terminal may have rearranged its contents on the resize, so everything is repainted
      // for the new size.
      clearok(curscr, TRUE);
      notice_shown_ = false;
      forget_shown();
      show(m);
      return;
    }
    std::optional<Keystroke> k = keystroke_for_input(input, keys_);
    if (!k) return;
    // Ctrl-C gives character 3 and Ctrl-Break the empty keystroke (0, 0). An extended key such as
    // F1 (0, 59) also has character 0, so the scan code must be tested as well.
    bool break_key = k->character == 3 || (k->character == 0 && k->scan == 0);
    if (too_small() && !break_key) return;  // typed blind: dropped
    m.keyboard_buffer.push_back(*k);
  }

  [[noreturn]] static void unusable_terminal() {
    const char* term = std::getenv("TERM");
    std::fprintf(stderr, "This terminal cannot show the screen (TERM=%s).\n", term != nullptr ? term : "");
    std::exit(2);
  }

  [[noreturn]] void input_ended() {
    // The terminal is given back first, so that the message appears on the shell's screen.
    shut_down();
    std::fprintf(stderr, "The terminal's input has ended while the program waits for a key.\n");
    std::exit(3);
  }

  SCREEN* screen_ = nullptr;
  TerminalColours colours_ = TerminalColours::none;
  ControlKeyCodes keys_;
  std::array<Glyph, 256> glyphs_{};
  // Points into the terminal description held by curses: not to be freed, and not to be used after
  // delscreen.
  const char* cursor_style_ = nullptr;
  // The terminal has been given back; show and read_input must call resume before using curses.
  bool ended_ = false;
  bool dirty_ = false;
  Clock::time_point last_show_{};
  // The cells as last drawn, meaningful only while shadow_valid_ is set.
  std::array<uint16_t, screen_rows * screen_columns> shadow_{};
  bool shadow_valid_ = false;
  int shown_columns_ = 0;
  uint8_t shown_mode_ = 0;
  CursorLook shown_cursor_ = CursorLook::hidden;
  bool shown_cursor_valid_ = false;
  bool notice_shown_ = false;  // the too-small notice is on the screen
};

}  // namespace

std::unique_ptr<FrontEnd> make_terminal_front_end() { return std::make_unique<TerminalFrontEnd>(); }
