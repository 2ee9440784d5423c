// Test support for the help viewer, the printer check, the parameters file
// and the holiday reminder: a scratch folder that is the current folder, a
// builder of raw message files (any layout, damaged ones included), and a
// front end that hands over scripted keys and records the screen each time
// the program waits for a key.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "files/blocks.h"
#include "platform/current_front_end.h"
#include "platform/folder_test_support.h"
#include "platform/machine.h"
#include "platform/pc_test_support.h"

// In a namespace of its own: other test programs of the folder have helpers
// of the same names.
namespace help_support {

// A fresh folder that is the current folder (and drive C) while it lives.
class ScratchFolder {
 public:
  ScratchFolder() : folder_("zel_lib_test"), path_(folder_.path().string()) {
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(path_);
    test_pc_set_drive('C', path_);
  }
  ~ScratchFolder() { std::filesystem::current_path(previous_); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  TestFolder folder_;
  std::string path_;
  std::filesystem::path previous_;
};

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// One record of a message's stream: marker, length, text.
inline std::vector<uint8_t> record(char marker, const std::string& text) {
  std::vector<uint8_t> bytes{static_cast<uint8_t>(marker), static_cast<uint8_t>(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

// The stream of a message: a header with `title`, the lines, the end marker.
inline std::vector<uint8_t> message_stream(const std::string& title,
                                           const std::vector<std::string>& lines) {
  std::vector<uint8_t> stream = record(lines.empty() ? '|' : '^', "HIDDEN LABEL    " + title);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<uint8_t> r = record(i + 1 < lines.size() ? '^' : '\\', lines[i]);
    stream.insert(stream.end(), r.begin(), r.end());
  }
  stream.push_back('~');
  return stream;
}

// A message file block by block; blocks are added as they are touched.
struct RawMessageFile {
  std::vector<std::array<uint8_t, block_size>> blocks;

  uint8_t* block(int n) {
    if (static_cast<int>(blocks.size()) < n) blocks.resize(static_cast<size_t>(n), {});
    return blocks[static_cast<size_t>(n - 1)].data();
  }

  // Entry `slot` (0 to 62) of index block `n`.
  void entry(int n, int slot, int first_block, int line_count, int top, int bottom, int left,
             int right, int style = 3) {
    uint8_t* e = block(n) + 8 * slot;
    put_s16(e, 0, static_cast<int16_t>(first_block));
    e[2] = static_cast<uint8_t>(line_count);
    e[3] = static_cast<uint8_t>(top);
    e[4] = static_cast<uint8_t>(bottom);
    e[5] = static_cast<uint8_t>(left);
    e[6] = static_cast<uint8_t>(right);
    e[7] = static_cast<uint8_t>(style);
  }

  void next_index(int n, int next) { put_s16(block(n), 510, static_cast<int16_t>(next)); }

  // Lays the stream into blocks first, first + 1, ... from byte 2 of each,
  // chaining them; returns the last block used.
  int stream(int first, const std::vector<uint8_t>& bytes) {
    int n = first;
    size_t at = 2;
    block(n);
    for (size_t i = 0; i < bytes.size(); ++i) {
      if (at == block_size) {
        put_s16(block(n), 0, static_cast<int16_t>(n + 1));
        ++n;
        at = 2;
      }
      block(n)[at++] = bytes[i];
    }
    return n;
  }

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> all;
    for (const auto& b : blocks) all.insert(all.end(), b.begin(), b.end());
    return all;
  }
  void save(const std::string& path) const { write_bytes(path, bytes()); }
};

// The cells (character, attribute) of the active page.
using ScreenCells = std::array<uint8_t, 80 * 25 * 2>;

inline ScreenCells screen_cells() {
  ScreenCells cells;
  const Machine& m = machine();
  std::memcpy(cells.data(), m.video.data() + m.active_page * Machine::page_bytes, cells.size());
  return cells;
}

inline uint8_t cell_character(const ScreenCells& s, int row, int column) {
  return s[static_cast<size_t>((row * 80 + column) * 2)];
}
inline uint8_t cell_attribute(const ScreenCells& s, int row, int column) {
  return s[static_cast<size_t>((row * 80 + column) * 2 + 1)];
}
inline std::string cell_text(const ScreenCells& s, int row, int column, int length) {
  std::string text;
  for (int c = column; c < column + length; ++c) text += static_cast<char>(cell_character(s, row, c));
  return text;
}

// Every cell a different character and attribute, so that any cell left
// changed shows.
inline void fill_screen_pattern() {
  Machine& m = machine();
  for (int i = 0; i < 80 * 25; ++i) {
    m.video[static_cast<size_t>(2 * i)] = static_cast<uint8_t>('A' + i % 26);
    m.video[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(i % 127 + 1);
  }
}

struct ScriptedKeysRan : std::runtime_error {
  ScriptedKeysRan() : std::runtime_error("the program waited for a key after the last scripted key") {}
};

// Hands over one scripted key each time the program waits for one, after
// recording the screen as it then stands.
class RecordingFrontEnd : public FrontEnd {
 public:
  struct State {
    std::vector<Keystroke> keys;
    size_t next = 0;
    std::vector<ScreenCells> screens;
    std::function<void(size_t)> before_key;  // given the index of the key
  };
  explicit RecordingFrontEnd(std::shared_ptr<State> state) : state_(std::move(state)) {}

  void screen_changed(const Machine&) override {}
  void collect_keys(Machine&) override {}
  void wait_for_key(Machine& m) override {
    state_->screens.push_back(screen_cells());
    if (state_->next == state_->keys.size()) throw ScriptedKeysRan();
    if (state_->before_key) state_->before_key(state_->next);
    m.keyboard_buffer.push_back(state_->keys[state_->next++]);
  }
  bool key_can_come() const override { return state_->next < state_->keys.size(); }
  void waiting(const Machine&, unsigned) override {}
  void shut_down() override {}

 private:
  std::shared_ptr<State> state_;
};

constexpr Keystroke key_char(char c) { return {static_cast<uint8_t>(c), 0}; }
constexpr Keystroke key_extended(uint8_t scan) { return {0, scan}; }
constexpr Keystroke key_page_up = key_extended(73);
constexpr Keystroke key_page_down = key_extended(81);
constexpr Keystroke key_escape = key_char(27);

// Scripts the keys; the returned state collects the screens seen at each wait.
inline std::shared_ptr<RecordingFrontEnd::State> script_keys(std::vector<Keystroke> keys) {
  auto state = std::make_shared<RecordingFrontEnd::State>();
  state->keys = std::move(keys);
  use_front_end([state] { return std::make_unique<RecordingFrontEnd>(state); });
  return state;
}

}  // namespace help_support
