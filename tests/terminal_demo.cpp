// A small program for the real-terminal test.
//
// terminal_demo LOG draws frames, a title, colours and every code page 437
// character into the virtual PC's video memory, shows them with the terminal
// front end, and logs each key it receives: "ready PID" once the screen is
// shown, then "key CHARACTER SCAN KIND CODE" per keystroke (kind and code as
// the keyboard reader reports them), and "done" after the terminal is given
// back. Keys: q ends, b rings (a tone), h hides the cursor, s shows a block
// cursor.
//
// terminal_demo --program LOG runs as the programs do: platform_start, then
// a line of text and the cursor through the BIOS video service, and keys
// through the keyboard service, logged as "key CHARACTER SCAN", until q; the
// terminal is given back at exit.
//
// terminal_demo --message only starts the platform and prints the start-token
// line, as a program started without its command line does.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/bios.h"
#include "platform/machine.h"
#include "platform/platform_start.h"
#include "platform/terminal_front_end.h"

namespace {

void put(Machine& m, int row, int column, uint8_t code, uint8_t attribute) {
  int at = m.cell_offset(m.active_page, row, column);
  m.video[at] = code;
  m.video[at + 1] = attribute;
}

void put_text(Machine& m, int row, int column, std::string_view text, uint8_t attribute) {
  for (char c : text) put(m, row, column++, static_cast<uint8_t>(c), attribute);
}

// Frame characters: horizontal, vertical, top-left, top-right, bottom-right,
// bottom-left.
void frame(Machine& m, int top, int bottom, int left, int right, const uint8_t (&style)[6],
           uint8_t attribute) {
  for (int c = left + 1; c < right; ++c) {
    put(m, top, c, style[0], attribute);
    put(m, bottom, c, style[0], attribute);
  }
  for (int r = top + 1; r < bottom; ++r) {
    put(m, r, left, style[1], attribute);
    put(m, r, right, style[1], attribute);
  }
  put(m, top, left, style[2], attribute);
  put(m, top, right, style[3], attribute);
  put(m, bottom, right, style[4], attribute);
  put(m, bottom, left, style[5], attribute);
}

void draw(Machine& m) {
  for (int r = 0; r < Machine::rows; ++r) {
    for (int c = 0; c < 80; ++c) put(m, r, c, ' ', 0x07);
  }
  const uint8_t window_style[6] = {205, 179, 213, 184, 190, 212};
  const uint8_t double_style[6] = {205, 186, 201, 187, 188, 200};
  frame(m, 0, 23, 0, 79, window_style, 0x02);
  put_text(m, 0, 32, " Terminal Demo ", 0x0F);
  put_text(m, 2, 2, "Plain grey text", 0x07);
  put_text(m, 3, 2, "Yellow on blue", 0x1E);
  put_text(m, 4, 2, "Blinking white on red", 0xCF);
  put_text(m, 5, 2, "Light red", 0x0C);
  for (int code = 1; code < 32; ++code) put(m, 7, 1 + code, static_cast<uint8_t>(code), 0x07);
  put(m, 7, 34, 127, 0x07);
  for (int code = 128; code < 256; ++code) {
    put(m, 8 + (code - 128) / 64, 2 + (code - 128) % 64, static_cast<uint8_t>(code), 0x07);
  }
  frame(m, 11, 15, 40, 70, double_style, 0x0E);
  put_text(m, 11, 50, " Double ", 0x0F);
  for (int c = 0; c < 80; ++c) put(m, 24, c, ' ', 0x4F);
  put_text(m, 24, 31, "Press keys; q ends", 0x4F);
  put(m, 24, 79, '*', 0x4F);
  m.cursor[m.active_page] = CursorPosition{20, 10};
  m.cursor_shape = CursorShape{6, 7, false};
}

std::pair<int, int> kind_and_code(Keystroke k) {
  if (k.character == 0) return {1, k.scan == 0 ? 3 : k.scan};
  return {k.character == 3 ? 1 : 0, k.character};
}

RegisterBlock video(int16_t function, int16_t al = 0, int16_t bl = 0, int16_t dh = 0, int16_t dl = 0) {
  RegisterBlock r;
  r.ah = function, r.al = al, r.bl = bl, r.ch = 0, r.cl = 1, r.dh = dh, r.dl = dl;
  bios_call(0x10, r, r);
  return r;
}

int run_as_program(std::FILE* log) {
  platform_start();
  video(0x00, 3);
  const char* text = "Through the BIOS";
  for (int i = 0; text[i] != '\0'; ++i) {
    video(0x02, 0, 0, 5, static_cast<int16_t>(10 + i));
    video(0x09, text[i], 0x1E);
  }
  video(0x02, 0, 0, 20, 10);
  std::fprintf(log, "ready %d\n", static_cast<int>(getpid()));
  std::fflush(log);
  for (;;) {
    RegisterBlock r;
    r.ah = 0x00;
    bios_call(0x16, r, r);
    std::fprintf(log, "key %d %d\n", r.al & 0xFF, r.ah & 0xFF);
    std::fflush(log);
    if (r.al == 'q') return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--message") == 0) {
    platform_start();
    std::printf("Please type DIVE <CR> to Start ZEL Tradevisory\n");
    return 0;
  }
  bool program = argc == 3 && std::strcmp(argv[1], "--program") == 0;
  if (argc != 2 && !program) {
    std::fprintf(stderr, "usage: terminal_demo LOG | --program LOG | --message\n");
    return 2;
  }
  std::FILE* log = std::fopen(argv[argc - 1], "w");
  if (log == nullptr) return 2;
  if (program) return run_as_program(log);
  static Machine m;
  draw(m);
  std::unique_ptr<FrontEnd> terminal = make_terminal_front_end();
  terminal->screen_changed(m);
  terminal->waiting(m, 0);
  std::fprintf(log, "ready %d\n", static_cast<int>(getpid()));
  std::fflush(log);
  for (;;) {
    terminal->wait_for_key(m);
    Keystroke k = m.keyboard_buffer.front();
    m.keyboard_buffer.pop_front();
    auto [kind, code] = kind_and_code(k);
    std::fprintf(log, "key %d %d %d %d\n", k.character, k.scan, kind, code);
    std::fflush(log);
    char last[40];
    std::snprintf(last, sizeof last, "Last key: %d %-3d", kind, code);
    put_text(m, 18, 2, last, 0x0A);
    if (k.character == 'q') break;
    if (k.character == 'h') m.cursor_shape.hidden = true;
    if (k.character == 's') m.cursor_shape = CursorShape{0, 7, false};
    terminal->screen_changed(m);
    if (k.character == 'b') terminal->waiting(m, 440);
  }
  terminal->shut_down();
  std::fprintf(log, "done\n");
  std::fclose(log);
  return 0;
}
