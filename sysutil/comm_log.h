// The communications error log "COMM.ER" that the suite's communications
// program writes: a plain text file of lines, read as DOS reads text files
// (a CR LF pair ends a line like a lone LF, a Ctrl-Z ends the file).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr char comm_log_name[] = "COMM.ER";
// A longer line arrives in pieces of this many characters.
constexpr size_t comm_log_line_length = 79;

class CommLog {
 public:
  CommLog() = default;
  ~CommLog();
  CommLog(const CommLog&) = delete;
  CommLog& operator=(const CommLog&) = delete;

  // Opens the log in the current folder; false when it cannot be opened.
  bool open();
  void close();

  // The next line without its line end, or the next piece of a longer line;
  // false at the end of the file.
  bool next_line(std::string& line);

 private:
  // The file's characters as text: CR LF as LF, -1 at the end.
  int next_character();
  int peek_character();
  // The file's bytes, -1 at the end of the file or at a Ctrl-Z.
  int next_byte();
  int peek_byte();

  int16_t handle_ = -1;
  std::vector<uint8_t> buffer_;
  size_t at_ = 0;
  bool ended_ = false;
  int pending_ = -2;  // the character peeked at; -2 for none
};
