// Test support for the utilities program: runs of the program (or of one of
// its screens) in this process with scripted keys, the screen recorded each
// time it waits for a key, in a private current folder that holds the
// installation's help message files, on a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/blocks.h"
#include "lib/dates.h"
#include "lib/help.h"
#include "lib/help_test_support.h"
#include "lib/printer.h"
#include "lib/sysparms.h"
#include "platform/current_front_end.h"
#include "platform/key_script.h"
#include "platform/pc_test_support.h"
#include "sysutil/sysutil.h"

namespace sysutil_support {

using help_support::cell_attribute;
using help_support::cell_character;
using help_support::cell_text;
using help_support::read_bytes;
using help_support::ScratchFolder;
using help_support::screen_cells;
using help_support::ScreenCells;
using help_support::write_bytes;

using Block = std::array<uint8_t, block_size>;

// Thrown where a run waits for a key after the last one.
struct KeysRanOut {};

// Hands over the keys of a script one at a time when the program waits for
// one (keys typed ahead go into the buffer at the next keyboard operation),
// recording the screen at each wait.
class ScriptedFrontEnd : public FrontEnd {
 public:
  struct State {
    std::vector<ScriptKey> keys;
    size_t next = 0;
    std::vector<ScreenCells> screens;
  };
  explicit ScriptedFrontEnd(std::shared_ptr<State> state) : state_(std::move(state)) {}

  void screen_changed(const Machine&) override {}
  void collect_keys(Machine& m) override {
    while (state_->next < state_->keys.size() && state_->keys[state_->next].typed_ahead)
      m.keyboard_buffer.push_back(state_->keys[state_->next++].key);
  }
  void wait_for_key(Machine& m) override {
    state_->screens.push_back(screen_cells());
    if (state_->next == state_->keys.size()) throw KeysRanOut{};
    m.keyboard_buffer.push_back(state_->keys[state_->next++].key);
  }
  bool key_can_come() const override { return state_->next < state_->keys.size(); }
  void waiting(const Machine&, unsigned) override {}
  void shut_down() override {}

 private:
  std::shared_ptr<State> state_;
};

struct Session {
  int status = 0;
  bool keys_ran_out = false;   // it waited for a key after the last one
  size_t keys_left = 0;        // keys of the script it never took
  std::vector<ScreenCells> screens;  // as they stood at each wait for a key
  std::string out;             // what run_sysutil wrote to its output
};

inline std::vector<ScriptKey> script_of(std::string_view script) {
  std::string error;
  std::optional<KeyScript> keys = parse_key_script(script, error);
  if (!keys) ADD_FAILURE() << error;
  return keys ? keys->keys : std::vector<ScriptKey>{};
}

// Runs `program` with the keys; `extra` keys (any keystroke) follow the
// script's.
inline Session run_program(std::string_view script, const std::function<int()>& program,
                       const std::vector<Keystroke>& extra = {}) {
  auto state = std::make_shared<ScriptedFrontEnd::State>();
  state->keys = script_of(script);
  for (const Keystroke& k : extra) state->keys.push_back({k, false});
  use_front_end([state] { return std::make_unique<ScriptedFrontEnd>(state); });
  Session run;
  try {
    run.status = program();
  } catch (const KeysRanOut&) {
    run.status = 3;
    run.keys_ran_out = true;
  }
  use_front_end({});
  run.keys_left = state->keys.size() - state->next;
  run.screens = std::move(state->screens);
  return run;
}

inline std::vector<std::string> words_of(const std::string& command_line) {
  std::vector<std::string> words;
  std::istringstream in(command_line);
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// Runs the program with the arguments of `command_line` (blank-separated).
inline Session run_sysutil_with(const std::string& command_line, std::string_view script,
                            const std::vector<Keystroke>& extra = {}) {
  std::ostringstream out;
  Session run = run_program(
      script, [&] { return run_sysutil(words_of(command_line), out); }, extra);
  run.out = out.str();
  return run;
}

// The row's characters from `column`, `length` of them.
inline std::string text_at(const ScreenCells& s, int row, int column, int length) {
  return cell_text(s, row, column, length);
}

// Whether the text stands anywhere on the screen.
inline bool shows(const ScreenCells& s, const std::string& text) {
  for (int row = 0; row < 25; ++row)
    if (cell_text(s, row, 0, 80).find(text) != std::string::npos) return true;
  return false;
}

// The number of screens of the run that show the text.
inline int screens_showing(const Session& run, const std::string& text) {
  int n = 0;
  for (const ScreenCells& s : run.screens) n += shows(s, text) ? 1 : 0;
  return n;
}

// The beeps (500 Hz for 4 ticks) sounded since the machine was reset.
inline int beeps() {
  int n = 0;
  for (const Tone& t : test_pc_tones()) n += t.frequency == 500 && t.ticks == 4 ? 1 : 0;
  return n;
}

inline uint8_t attribute_of(int fg, int bg) { return static_cast<uint8_t>(fg + 16 * (bg & 7)); }

// The titles of the help messages the tests look for.
constexpr char holidays_out_of_date_title[] = " Exchange Holidays Out Of Date ";
constexpr char data_path_not_found_title[] = " Data Path Not Found ";

// The day numbers of New Year's Day and Christmas Day 2026: holidays ahead
// of the tests' clock, so that no reminder shows.
constexpr int16_t new_year_2026 = 16803, christmas_2026 = 17161;

// A fresh machine on a fixed clock (2 March 2026, 09:00), the current
// folder a private one holding ZELLIB.MSG and KMR.MSG, the program-wide
// state of earlier runs cleared.
class SysutilTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    test_pc_set_clock(2026, 3, 2, 9, 0, 0);
    std::strcpy(date_order, "MDY/");
    show_help(-1);
    help_file_name[0] = '\0';
    system_parameters = SystemParameters{};
    print_line = PrintLine{};
    for (const char* name : {"ZELLIB.MSG", "KMR.MSG"})
      std::filesystem::copy_file(std::string(ZEL_MESSAGE_FOLDER) + "/" + name, folder_.file(name));
  }
  void TearDown() override { show_help(-1); }

  std::string path(const std::string& name) const { return folder_.file(name); }

  // The default block of an installation on drive C with the colour set,
  // holidays of 2026 and `setup_day` 16000.
  static Block installed_block() {
    Block b{};
    build_default_block(b.data(), 'C', 3, 16000, colour_defaults);
    put_s16(b.data(), holidays_offset, new_year_2026);
    put_s16(b.data(), holidays_offset + 2 * christmas_day, christmas_2026);
    return b;
  }
  void save_parameters(const Block& b) { write_bytes(path("SYSPARMS.IDX"), {b.begin(), b.end()}); }
  Block saved_parameters() const {
    std::vector<uint8_t> bytes = read_bytes(path("SYSPARMS.IDX"));
    Block b{};
    EXPECT_EQ(bytes.size(), b.size());
    std::copy_n(bytes.begin(), std::min(bytes.size(), b.size()), b.begin());
    return b;
  }
  static std::string field_of(const Block& b, int k) {
    char text[max_field_width + 1];
    get_field_text(b.data(), field_offset(k), field_width(k), text);
    return text;
  }
  static void set_field(Block& b, int k, const std::string& text) {
    put_field_text(b.data(), field_offset(k), text.c_str(), field_width(k));
  }
  static int16_t holiday_of(const Block& b, int k) { return get_s16(b.data(), holidays_offset + 2 * k); }
  void make_folder(const std::string& name) { std::filesystem::create_directories(path(name)); }

  ScratchFolder folder_;
};

}  // namespace sysutil_support
