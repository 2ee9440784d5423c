// The terminal front end in a real terminal: terminal_demo runs in a shell
// inside a private, detached tmux server of 80 × 25; the screen is read back
// with capture-pane, keys are sent with send-keys, and the terminal is
// checked to be usable again afterwards. Skipped when tmux is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/code_page_437.h"
#include "tests/tmux_test_support.h"

namespace {

using namespace tmux_support;
namespace fs = std::filesystem;

class RealTerminal : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
    tmux_ = std::make_unique<Tmux>();
    log_ = tmux_->path("keys.log");
    ASSERT_TRUE(tmux_->record_modes("modes.before"));
  }

  // Runs the demo with `arguments` (already quoted) and the shell's
  // environment plus `environment`. A plain sh runs it and records its
  // status: the interactive shell would put the terminal modes back itself
  // after a job killed by a signal.
  void launch(const std::string& environment, const std::string& arguments) {
    fs::remove(log_);
    fs::remove(tmux_->path("status"));
    std::string script = "\"$0\" \"$@\"; echo $? > " + shell_quoted(tmux_->path("status").string());
    tmux_->command(environment + " sh -c " + shell_quoted(script) + " " + shell_quoted(ZEL_TERMINAL_DEMO) +
                   " " + arguments);
  }

  // Starts the demo and waits until its screen is drawn (the cursor goes to
  // its place last).
  void start_demo(const std::string& environment = "") {
    launch(environment, shell_quoted(log_.string()));
    ASSERT_TRUE(eventually([&] { return log_lines().size() == 1; })) << file_text(log_);
    ASSERT_EQ(log_lines()[0].rfind("ready ", 0), 0u);
    ASSERT_TRUE(eventually([&] {
      return tmux_->format("#{cursor_y},#{cursor_x},#{cursor_flag}") == "20,10,1" &&
             text_at(tmux_->screen(), 24, 79, 1) == "*";
    }));
  }

  std::vector<std::string> log_lines() { return lines_of(file_text(log_)); }

  pid_t demo_pid() { return static_cast<pid_t>(std::stoi(log_lines()[0].substr(6))); }

  // The demo's exit status as sh saw it, -1 when it did not end.
  int demo_status() {
    fs::path status = tmux_->path("status");
    auto written = [&] {
      std::string text = file_text(status);
      return !text.empty() && text.back() == '\n';
    };
    return eventually(written) ? std::stoi(file_text(status)) : -1;
  }

  // Sends one key and returns the log line it produced.
  std::string send_key(const std::string& name) {
    size_t before = log_lines().size();
    tmux_->keys(name);
    if (!eventually([&] { return log_lines().size() > before; })) return "nothing for " + name;
    return log_lines()[before];
  }

  void end_demo() {
    EXPECT_EQ(send_key("q"), "key 113 16 0 113");
    EXPECT_EQ(demo_status(), 0);
    EXPECT_EQ(log_lines().back(), "done");
  }

  void expect_terminal_given_back() { tmux_support::expect_terminal_given_back(*tmux_); }

  std::unique_ptr<Tmux> tmux_;
  fs::path log_;
};

TEST_F(RealTerminal, ShowsFramesCharactersColoursAndCursor) {
  start_demo();
  Screen s = tmux_->screen();

  EXPECT_EQ(text_at(s, 0, 0, 32), "╒" + repeated("═", 31));
  EXPECT_EQ(text_at(s, 0, 32, 15), " Terminal Demo ");
  EXPECT_EQ(text_at(s, 0, 47, 33), repeated("═", 32) + "╕");
  EXPECT_EQ(text_at(s, 12, 0, 1), "│");
  EXPECT_EQ(text_at(s, 12, 79, 1), "│");
  EXPECT_EQ(text_at(s, 23, 0, 2), "╘═");
  EXPECT_EQ(text_at(s, 23, 78, 2), "═╛");
  EXPECT_EQ(text_at(s, 2, 2, 15), "Plain grey text");
  EXPECT_EQ(text_at(s, 3, 2, 14), "Yellow on blue");
  EXPECT_EQ(text_at(s, 11, 40, 10), "╔" + repeated("═", 9));
  EXPECT_EQ(text_at(s, 11, 50, 8), " Double ");
  EXPECT_EQ(text_at(s, 13, 40, 1), "║");
  EXPECT_EQ(text_at(s, 15, 40, 2), "╚═");
  EXPECT_EQ(text_at(s, 15, 70, 1), "╝");
  EXPECT_EQ(text_at(s, 24, 31, 18), "Press keys; q ends");
  EXPECT_EQ(text_at(s, 24, 79, 1), "*");  // the bottom-right cell too

  // Every code page 437 character in its cell.
  for (int code = 1; code < 32; ++code) {
    EXPECT_EQ(text_at(s, 7, 1 + code, 1), cp437_to_utf8(static_cast<uint8_t>(code))) << code;
  }
  EXPECT_EQ(text_at(s, 7, 34, 1), "⌂");
  for (int code = 128; code < 256; ++code) {
    int row = 8 + (code - 128) / 64, column = 2 + (code - 128) % 64;
    EXPECT_EQ(text_at(s, row, column, 1), cp437_to_utf8(static_cast<uint8_t>(code))) << code;
  }

  // Colours in terminal numbers: 2 green, 7 light grey, 9 light red,
  // 11 yellow, 15 white; backgrounds 0 black, 1 red, 4 blue.
  struct ColourCase {
    int row, column, foreground, background;
    bool blink;
  };
  const ColourCase colours[] = {
      {0, 0, 2, 0, false},  {0, 33, 15, 0, false}, {2, 2, 7, 0, false},    {3, 2, 11, 4, false},
      {4, 2, 15, 1, true},  {5, 2, 9, 0, false},   {11, 40, 11, 0, false}, {24, 0, 15, 1, false},
  };
  for (const ColourCase& c : colours) {
    Cell cell = cell_at(s, c.row, c.column);
    EXPECT_EQ(cell.foreground, c.foreground) << c.row << "," << c.column;
    EXPECT_EQ(cell.background, c.background) << c.row << "," << c.column;
    EXPECT_EQ(cell.blink, c.blink) << c.row << "," << c.column;
  }

  end_demo();
  expect_terminal_given_back();
}

TEST_F(RealTerminal, KeysArriveAsBiosKeystrokes) {
  start_demo();
  // "key CHARACTER SCAN KIND CODE"
  struct KeyCase {
    const char* name;
    const char* logged;
  };
  const KeyCase keys[] = {
      {"F1", "key 0 59 1 59"},        {"F10", "key 0 68 1 68"},       {"Up", "key 0 72 1 72"},
      {"Down", "key 0 80 1 80"},      {"Left", "key 0 75 1 75"},      {"Right", "key 0 77 1 77"},
      {"Home", "key 0 71 1 71"},      {"End", "key 0 79 1 79"},       {"PgUp", "key 0 73 1 73"},
      {"PgDn", "key 0 81 1 81"},      {"IC", "key 0 82 1 82"},        {"DC", "key 0 83 1 83"},
      {"C-Left", "key 0 115 1 115"},  {"C-Right", "key 0 116 1 116"}, {"C-Home", "key 0 119 1 119"},
      {"C-End", "key 0 117 1 117"},   {"C-PgUp", "key 0 132 1 132"},  {"C-PgDn", "key 0 118 1 118"},
      {"Escape", "key 27 1 0 27"},    {"Enter", "key 13 28 0 13"},    {"Tab", "key 9 15 0 9"},
      {"BSpace", "key 8 14 0 8"},     {"a", "key 97 30 0 97"},        {"Z", "key 90 44 0 90"},
      {"C-a", "key 1 30 0 1"},        {"C-c", "key 3 46 1 3"},
  };
  for (const KeyCase& k : keys) EXPECT_EQ(send_key(k.name), k.logged) << k.name;
  // The demo shows the last key: a changed cell is redrawn.
  EXPECT_TRUE(eventually([&] { return text_at(tmux_->screen(), 18, 2, 16) == "Last key: 1 3   "; }));
  end_demo();
  expect_terminal_given_back();
}

TEST_F(RealTerminal, ToneRingsTheBellAndTheCursorHides) {
  start_demo();
  EXPECT_EQ(tmux_->format("#{window_bell_flag}"), "0");
  EXPECT_EQ(send_key("b"), "key 98 48 0 98");
  EXPECT_TRUE(eventually([&] { return tmux_->format("#{window_bell_flag}") == "1"; }));
  EXPECT_EQ(send_key("h"), "key 104 35 0 104");
  EXPECT_TRUE(eventually([&] { return tmux_->format("#{cursor_flag}") == "0"; }));
  end_demo();
  expect_terminal_given_back();
}

TEST_F(RealTerminal, SmallTerminalShowsANoticeUntilResized) {
  start_demo();
  tmux_->resize(60, 20);
  EXPECT_TRUE(eventually([&] {
    Screen s = tmux_->screen();
    return text_at(s, 1, 0, 23) == "80 columns and 25 rows." && text_at(s, 2, 0, 25) == "This terminal is 60 x 20.";
  }));
  // Keys typed blind are dropped, all but Ctrl-C.
  tmux_->keys("x");
  EXPECT_EQ(send_key("C-c"), "key 3 46 1 3");
  tmux_->resize(80, 25);
  EXPECT_TRUE(eventually([&] {
    Screen s = tmux_->screen();
    return text_at(s, 0, 32, 15) == " Terminal Demo " && text_at(s, 2, 2, 15) == "Plain grey text" &&
           text_at(s, 24, 79, 1) == "*";
  }));
  end_demo();
  expect_terminal_given_back();
}

TEST_F(RealTerminal, WithoutUtf8ShowsLineDrawingAndAscii) {
  start_demo("LC_ALL=C");
  Screen s = tmux_->screen();
  // tmux shows the line-drawing set by its VT100 letters: l q k x m j.
  EXPECT_EQ(text_at(s, 0, 0, 3), "lqq");
  EXPECT_EQ(text_at(s, 0, 32, 15), " Terminal Demo ");
  EXPECT_EQ(text_at(s, 0, 79, 1), "k");
  EXPECT_EQ(text_at(s, 12, 0, 1), "x");
  EXPECT_EQ(text_at(s, 23, 0, 2), "mq");
  EXPECT_EQ(text_at(s, 8, 2, 16), "CueaaaaceeeiiiAA");
  EXPECT_EQ(text_at(s, 7, 17, 2), "><");
  EXPECT_EQ(text_at(s, 2, 2, 15), "Plain grey text");
  EXPECT_EQ(send_key("F1"), "key 0 59 1 59");
  end_demo();
  expect_terminal_given_back();
}

TEST_F(RealTerminal, SignalsGiveTheTerminalBack) {
  for (int sig : {SIGTERM, SIGHUP, SIGINT, SIGSEGV}) {
    start_demo();
    ASSERT_EQ(kill(demo_pid(), sig), 0);
    int status = demo_status();
    // Ended by the signal (sh reports 128 + its number); a sanitizer's own
    // fault handler may end the process with a status of its own instead.
    if (sig == SIGSEGV) {
      EXPECT_NE(status, 0);
      EXPECT_NE(status, -1);
    } else {
      EXPECT_EQ(status, 128 + sig);
    }
    expect_terminal_given_back();
    tmux_->command("clear");
  }
}

// As the programs run: platform_start chooses the terminal, which is taken
// over at the first screen operation, shows what the BIOS video service
// wrote, gives keys through the keyboard service, and is given back at exit,
// when ZEL_SCREEN gets the final screen.
TEST_F(RealTerminal, ProgramsReachTheTerminalThroughTheBios) {
  fs::path screen_file = tmux_->path("screen.txt");
  launch("ZEL_SCREEN=" + shell_quoted(screen_file.string()), "--program " + shell_quoted(log_.string()));
  ASSERT_TRUE(eventually([&] { return log_lines().size() == 1; })) << file_text(log_);
  ASSERT_TRUE(eventually([&] {
    return tmux_->format("#{cursor_y},#{cursor_x},#{cursor_flag}") == "20,10,1" &&
           text_at(tmux_->screen(), 5, 10, 16) == "Through the BIOS";
  }));
  Cell cell = cell_at(tmux_->screen(), 5, 10);
  EXPECT_EQ(cell.foreground, 11);  // yellow on blue
  EXPECT_EQ(cell.background, 4);
  EXPECT_EQ(send_key("F1"), "key 0 59");
  EXPECT_EQ(send_key("Escape"), "key 27 1");
  EXPECT_EQ(send_key("C-c"), "key 3 46");
  EXPECT_EQ(send_key("q"), "key 113 16");
  EXPECT_EQ(demo_status(), 0);
  expect_terminal_given_back();
  std::vector<std::string> snapshot = lines_of(file_text(screen_file));
  ASSERT_EQ(snapshot.size(), 51u);
  EXPECT_EQ(snapshot[5], std::string(10, ' ') + "Through the BIOS" + std::string(54, ' '));
  EXPECT_EQ(snapshot[26 + 5].substr(30, 5), "1E 1E");
}

// A run that only prints the start-token line never takes the terminal over:
// the line stays on the shell's screen, above the next prompt.
TEST_F(RealTerminal, StartTokenMessageLeavesTheTerminalAlone) {
  launch("", "--message");
  EXPECT_EQ(demo_status(), 0);
  EXPECT_TRUE(eventually([&] { return tmux_->last_line() == "$"; })) << tmux_->last_line();
  std::vector<std::string> lines = tmux_->text_lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Please type DIVE <CR> to Start ZEL Tradevisory");
  expect_terminal_given_back();
}

}  // namespace
