/*
 * Reads the log in layers: bytes come from a buffer refilled on demand, characters are made from
 * them with one character of look-ahead, and lines are cut from the characters. Once the end is
 * met, ended_ makes later byte reads report it again until open() starts afresh.
 */
#include "sysutil/comm_log.h"

#include "platform/dos_files.h"

namespace {

constexpr int end_of_file = -1;
constexpr int ctrl_z = 26;
constexpr uint16_t chunk = 512;
// Differs from end_of_file because the end can itself be the character peeked at.
constexpr int no_character = -2;

}  // namespace

CommLog::~CommLog() { close(); }

bool CommLog::open() {
  close();
  handle_ = dos_open(comm_log_name, DosAccess::read_only);
  ended_ = false;
  buffer_.clear();
  at_ = 0;
  pending_ = no_character;
  return handle_ >= 0;
}

void CommLog::close() {
  if (handle_ >= 0) dos_close(handle_);
  handle_ = -1;
}

int CommLog::next_byte() {
  int c = peek_byte();
  if (c != end_of_file) ++at_;
  return c;
}

int CommLog::peek_byte() {
  if (ended_ || handle_ < 0) return end_of_file;
  if (at_ == buffer_.size()) {
    buffer_.resize(chunk);
    int32_t read = dos_read(handle_, buffer_.data(), chunk);
    buffer_.resize(read > 0 ? static_cast<size_t>(read) : 0);
    at_ = 0;
  }
  if (buffer_.empty() || buffer_[at_] == ctrl_z) {
    ended_ = true;
    return end_of_file;
  }
  return buffer_[at_];
}

int CommLog::peek_character() {
  if (pending_ == no_character) {
    pending_ = next_byte();
    // A CR without an LF stays in the text. It is already in pending_, so the peek may refill the
    // buffer.
    if (pending_ == '\r' && peek_byte() == '\n') pending_ = next_byte();
  }
  return pending_;
}

int CommLog::next_character() {
  int c = peek_character();
  pending_ = no_character;
  return c;
}

bool CommLog::next_line(std::string& line) {
  line.clear();
  if (peek_character() == end_of_file) return false;
  for (;;) {
    int c = next_character();
    if (c == end_of_file || c == '\n') return true;
    line += static_cast<char>(c);
    if (line.size() == comm_log_line_length) {
      // A line that ends right here ends with this piece.
      if (peek_character() == '\n') next_character();
      return true;
    }
  }
}
