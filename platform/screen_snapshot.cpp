/*
 * Turns the active page of the emulated video memory into text, then either replaces a file with
 * it or appends it to a log whose path is kept for the whole process.
 */
#include "platform/screen_snapshot.h"

#include <fstream>

#include "platform/code_page_437.h"
#include "platform/replaced_file.h"

namespace {

std::string& log_path() {
  // Never destroyed, so the path can still be used while static objects are torn down at exit.
  static std::string& path = *new std::string;
  return path;
}

std::string hex_byte(uint8_t value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[value >> 4], digits[value & 15]};
}

}  // namespace

std::string screen_snapshot(const Machine& m) {
  std::string text, attributes;
  for (int row = 0; row < Machine::rows; ++row) {
    for (int column = 0; column < m.columns(); ++column) {
      // Each cell is a character byte followed by its attribute byte; one pass fills both halves.
      const uint8_t* cell = &m.video[m.cell_offset(m.active_page, row, column)];
      text += cp437_to_utf8(cell[0]);
      if (column > 0) attributes += ' ';
      attributes += hex_byte(cell[1]);
    }
    text += '\n';
    attributes += '\n';
  }
  return text + "\n" + attributes;
}

bool write_screen_snapshot(const Machine& m, const std::string& path) {
  std::string error;
  return replace_file(path, screen_snapshot(m), 0666, error);
}

void set_screen_log(const std::string& path) { log_path() = path; }

void log_screen_snapshot(const Machine& m) {
  if (log_path().empty()) return;
  std::ofstream file(log_path(), std::ios::binary | std::ios::app);
  file << "--\n" << screen_snapshot(m);
}
