/*
 * Puts the process-wide virtual PC into a known state, feeds it keys and reads its screen back.
 * Scripts are parsed up front and reach a headless front end through a maker, while type-ahead
 * goes straight into the machine's buffer. Everything works on the one machine() and the installed
 * front end, so a test needs test_pc_reset to shed what an earlier one left.
 */
#include "platform/pc_test_support.h"

#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/current_front_end.h"
#include "platform/dos_files.h"
#include "platform/headless_front_end.h"
#include "platform/key_script.h"
#include "platform/printer_ports.h"
#include "platform/screen_snapshot.h"
#include "platform/video_service.h"

void test_pc_reset() {
  use_front_end({});
  machine() = Machine{};
  // Machine{} leaves video memory as zero bytes, so the mode is set after the assignment, which
  // would otherwise wipe the fresh screen.
  power_on_video(machine());
  reset_speaker();
  reset_printers();
  set_screen_log("");
  test_pc_set_clock(1990, 1, 2, 9, 0, 0);
  clear_drive_folders();
  set_current_drive('C');
}

namespace {

KeyScript parsed_script(std::string_view script) {
  std::string error;
  std::optional<KeyScript> keys = parse_key_script(script, error);
  if (!keys) {
    std::fprintf(stderr, "key script: %s\n", error.c_str());
    std::abort();
  }
  return *keys;
}

// Thrown where the keys of an in-process run ran out.
struct KeysRanOut {
  std::string message;
};

}  // namespace

void test_pc_script_keys(std::string_view script) {
  KeyScript keys = parsed_script(script);
  // The maker holds its own copy of the keys, so it stays usable after this function has returned.
  use_front_end([keys] { return std::make_unique<HeadlessFrontEnd>(keys); });
}

ProgramRun test_pc_run(std::string_view script, const std::function<int()>& program) {
  KeyScript keys = parsed_script(script);
  use_front_end([keys] {
    // Throwing leaves the blocked read and unwinds `program` to the catch below.
    return std::make_unique<HeadlessFrontEnd>(
        keys, [](const std::string& message) { throw KeysRanOut{message}; });
  });
  ProgramRun run;
  try {
    run.status = program();
  } catch (const KeysRanOut& ran_out) {
    run.status = 3;
    run.keys_ran_out = ran_out.message;
  }
  use_front_end({});
  return run;
}

void test_pc_type_ahead(uint8_t character, uint8_t scan) {
  machine().keyboard_buffer.push_back({character, scan});
}

uint8_t test_pc_character(int row, int column) {
  const Machine& m = machine();
  return m.video[m.cell_offset(m.active_page, row, column)];
}

uint8_t test_pc_attribute(int row, int column) {
  const Machine& m = machine();
  // The attribute follows its character: row 1, column 2 of page 0 at 80 columns has the character
  // at byte 164 and the attribute at 165.
  return m.video[m.cell_offset(m.active_page, row, column) + 1];
}

std::string test_pc_row_text(int row) {
  std::string text;
  for (int column = 0; column < machine().columns(); ++column) {
    text += static_cast<char>(test_pc_character(row, column));
  }
  return text;
}

CursorPosition test_pc_cursor() {
  const Machine& m = machine();
  return m.cursor[m.active_page];
}

const std::vector<Tone>& test_pc_tones() { return recorded_tones(); }

const std::string& test_pc_printed(int port) { return printed_bytes(port); }

void test_pc_set_printer_status(int port, uint8_t status) { set_printer_status(port, status); }

void test_pc_set_clock(int year, int month, int day, int hour, int minute, int second) {
  DateTime start;
  start.year = year;
  start.month = month;
  start.day = day;
  start.hour = hour;
  start.minute = minute;
  start.second = second;
  use_virtual_clock(start);
}

void test_pc_set_drive(char letter, const std::string& folder) { set_drive_folder(letter, folder); }
