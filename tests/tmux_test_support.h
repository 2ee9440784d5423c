// Test support for runs in a real terminal: a private, detached tmux server
// of 80 x 25 whose one window runs a plain shell with a private home and no
// history file; its screen is read back with capture-pane (cells with their
// colours) and keys are sent with send-keys.
#pragma once

#include <gtest/gtest.h>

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

#include "platform/folder_test_support.h"

namespace tmux_support {

namespace fs = std::filesystem;

inline std::string shell_quoted(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline std::string output_of(const std::string& command) {
  std::string out;
  std::FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

inline std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Waits for a condition that the terminal reaches on its own; fails after a
// generous deadline so that a broken front end cannot hang the test.
inline bool eventually(const std::function<bool()>& condition) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// One screen cell as capture-pane shows it.
struct Cell {
  std::string text = " ";  // one UTF-8 character
  int foreground = -1;     // terminal colour number, -1 for the default
  int background = -1;
  bool blink = false;
};

using Screen = std::vector<std::vector<Cell>>;

inline void apply_sgr(const std::vector<int>& params, Cell& pen) {
  for (size_t i = 0; i < params.size(); ++i) {
    int p = params[i];
    if (p == 0)
      pen = Cell{};
    else if (p == 5)
      pen.blink = true;
    else if (p == 25)
      pen.blink = false;
    else if (p >= 30 && p <= 37)
      pen.foreground = p - 30;
    else if (p >= 90 && p <= 97)
      pen.foreground = p - 90 + 8;
    else if (p == 39)
      pen.foreground = -1;
    else if (p >= 40 && p <= 47)
      pen.background = p - 40;
    else if (p >= 100 && p <= 107)
      pen.background = p - 100 + 8;
    else if (p == 49)
      pen.background = -1;
    else if ((p == 38 || p == 48) && i + 2 < params.size() && params[i + 1] == 5) {
      (p == 38 ? pen.foreground : pen.background) = params[i + 2];
      i += 2;
    }
  }
}

// Cells of a capture with escapes (-e): colours carry on from cell to cell
// and from line to line.
inline Screen parse_capture(const std::string& capture) {
  Screen screen;
  Cell pen;
  for (const std::string& line : lines_of(capture)) {
    std::vector<Cell> row;
    for (size_t i = 0; i < line.size();) {
      if (line[i] == '\033' && i + 1 < line.size() && line[i + 1] == '[') {
        size_t end = line.find_first_of("ABCDEFGHJKSTfmhlsu", i + 2);
        if (end == std::string::npos) break;
        if (line[end] == 'm') {
          std::vector<int> params;
          std::istringstream in(line.substr(i + 2, end - i - 2));
          for (std::string p; std::getline(in, p, ';');)
            params.push_back(p.empty() ? 0 : std::stoi(p));
          if (params.empty()) params.push_back(0);
          apply_sgr(params, pen);
        }
        i = end + 1;
        continue;
      }
      if (static_cast<unsigned char>(line[i]) < 0x20) {  // charset shifts and the like
        ++i;
        continue;
      }
      size_t length = 1;
      unsigned char lead = static_cast<unsigned char>(line[i]);
      if (lead >= 0xF0)
        length = 4;
      else if (lead >= 0xE0)
        length = 3;
      else if (lead >= 0xC0)
        length = 2;
      Cell cell = pen;
      cell.text = line.substr(i, length);
      row.push_back(cell);
      i += length;
    }
    screen.push_back(row);
  }
  return screen;
}

inline Cell cell_at(const Screen& s, int row, int column) {
  if (row >= static_cast<int>(s.size()) || column >= static_cast<int>(s[row].size())) return Cell{};
  return s[row][column];
}

// The text of `length` cells from (row, column).
inline std::string text_at(const Screen& s, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += cell_at(s, row, c).text;
  return text;
}

// The column where `text` starts in row `row`, -1 when the row does not
// show it.
inline int column_of(const Screen& s, int row, const std::string& text) {
  if (row >= static_cast<int>(s.size())) return -1;
  const std::vector<Cell>& cells = s[row];
  for (size_t column = 0; column < cells.size(); ++column) {
    std::string shown;
    for (size_t c = column; c < cells.size() && shown.size() < text.size(); ++c)
      shown += cells[c].text;
    if (shown == text) return static_cast<int>(column);
  }
  return -1;
}

inline std::string repeated(const std::string& s, int n) {
  std::string out;
  while (n-- > 0) out += s;
  return out;
}

// The start of a command line that clears the platform settings a run
// could inherit from the test's environment ("env -u ZEL_KEYS ..."); the
// settings the run needs follow it.
inline std::string without_settings() {
  std::string unset = "env";
  for (const char* name : {"ZEL_KEYS", "ZEL_KEYS_LEFT", "ZEL_SCREEN", "ZEL_SCREEN_LOG",
                           "ZEL_PRINTER", "ZEL_CLOCK", "ZEL_DRIVE", "ZEL_HOME"})
    unset += std::string(" -u ") + name;
  for (char letter = 'A'; letter <= 'Z'; ++letter) unset += std::string(" -u ZEL_DRIVE_") + letter;
  return unset;
}

// A private tmux server whose one window, 80 × 25, runs a plain shell.
class Tmux {
 public:
  Tmux() : folder_("zel-tmux"), dir_(folder_.path()) {
    std::ofstream(dir_ / "tmux.conf") << "set -g default-terminal tmux-256color\n";
    // The shell keeps nothing of the user's: its own home, no history.
    fs::create_directory(dir_ / "home");
    std::string shell =
        "env HOME=" + shell_quoted((dir_ / "home").string()) +
        " HISTFILE= LANG=C.UTF-8 LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile +o history";
    tmux("-f " + shell_quoted((dir_ / "tmux.conf").string()) +
         " new-session -d -x 80 -y 25 -s zel " + shell_quoted(shell));
  }
  ~Tmux() { tmux("kill-server"); }

  fs::path path(const std::string& name) const { return dir_ / name; }

  // Writes the shell's terminal modes (stty -g) into the file `name` of the
  // server's folder; true once they are there.
  bool record_modes(const std::string& name) {
    fs::path file = path(name);
    fs::remove(file);
    command("stty -g > " + shell_quoted(file.string()));
    return eventually([&] { return !file_text(file).empty(); });
  }

  // Types a command line into the shell.
  void command(const std::string& line) {
    tmux("send-keys -t zel -l " + shell_quoted(line) + " \\; send-keys -t zel Enter");
  }
  void keys(const std::string& names) { tmux("send-keys -t zel " + names); }
  void resize(int columns, int rows) {
    tmux("resize-window -t zel -x " + std::to_string(columns) + " -y " + std::to_string(rows));
  }
  std::string format(const std::string& f) {
    std::string out = tmux("display-message -p -t zel " + shell_quoted(f));
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }
  Screen screen() { return parse_capture(tmux("capture-pane -p -e -t zel")); }
  // The pane's lines without trailing blanks, up to the last one that is not
  // blank.
  std::vector<std::string> text_lines() {
    std::vector<std::string> lines = lines_of(tmux("capture-pane -p -t zel"));
    for (std::string& line : lines) line.erase(line.find_last_not_of(' ') + 1);
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }
  std::string last_line() {
    std::vector<std::string> lines = text_lines();
    return lines.empty() ? "" : lines.back();
  }

 private:
  std::string tmux(const std::string& arguments) {
    // A tmux started from inside another one would otherwise refuse to nest.
    return output_of("env -u TMUX tmux -S " + shell_quoted((dir_ / "socket").string()) + " " +
                     arguments + " 2>&1 </dev/null");
  }
  TestFolder folder_;
  fs::path dir_;
};

// Whether row 24 comes to show `prompt`, centred.
inline bool prompt_shown(Tmux& tmux, const std::string& prompt) {
  const int length = static_cast<int>(prompt.size());
  return eventually(
      [&] { return text_at(tmux.screen(), 24, (80 - length) / 2, length) == prompt; });
}

// The text a command line wrote into `file` ("...; echo $? > file"), once
// it is there; empty when it did not come.
inline std::string status_written(const fs::path& file) {
  std::string text;
  eventually([&] {
    text = file_text(file);
    return !text.empty() && text.back() == '\n';
  });
  return text;
}

// The shell has its screen, its cursor and the terminal modes recorded as
// "modes.before" back, and its prompt on the last line.
inline void expect_terminal_given_back(Tmux& tmux) {
  EXPECT_TRUE(eventually([&] { return tmux.format("#{alternate_on}") == "0"; }));
  EXPECT_EQ(tmux.format("#{cursor_flag}"), "1");
  ASSERT_TRUE(tmux.record_modes("modes.after"));
  EXPECT_EQ(file_text(tmux.path("modes.after")), file_text(tmux.path("modes.before")));
  EXPECT_TRUE(eventually([&] { return tmux.last_line() == "$"; })) << tmux.last_line();
}

}  // namespace tmux_support
