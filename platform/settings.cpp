/*
 * Reads the settings through a lookup function, checks each value and collects them in one
 * Settings record. The read functions share a Reader, which holds the first error found; from then
 * on it reports every setting as not set, so the remaining steps do nothing. The caller gets
 * either a complete record or one message that names the setting at fault.
 */
#include "platform/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>

#include "platform/pdf_printout.h"
#include "platform/replaced_file.h"

namespace {

// The caller must make sure that `at + count` lies within the text. On failure `value` may hold
// the digits read so far.
bool digits_at(const std::string& text, size_t at, size_t count, int& value) {
  value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    value = value * 10 + (text[i] - '0');
  }
  return true;
}

std::optional<DateTime> parse_clock(const std::string& text) {
  DateTime t;
  // The length is tested first, which keeps every index used below inside the text.
  if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
      text[13] != ':' || text[16] != ':') {
    return std::nullopt;
  }
  if (!digits_at(text, 0, 4, t.year) || !digits_at(text, 5, 2, t.month) ||
      !digits_at(text, 8, 2, t.day) || !digits_at(text, 11, 2, t.hour) ||
      !digits_at(text, 14, 2, t.minute) || !digits_at(text, 17, 2, t.second)) {
    return std::nullopt;
  }
  // Digits in the right places are not yet a date: 2026-02-29 gets this far and is refused here.
  if (t.year < 1980 || t.year > 2107 || !valid_date_time(t)) return std::nullopt;
  return t;
}

std::optional<char> parse_drive(const std::string& text) {
  // "d" and "d:" pass and give 'D'; "CD" fails because its second character is no colon.
  if (text.empty() || text.size() > 2 || (text.size() == 2 && text[1] != ':')) return std::nullopt;
  char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  if (letter < 'A' || letter > 'Z') return std::nullopt;
  return letter;
}

bool writable_file(const std::string& path) {
  // Without O_TRUNC, trying the file leaves its contents alone. A missing file is created and
  // stays behind empty.
  int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  close(fd);
  return true;
}

// Holds references only, so the lookup function and the error string must outlive it.
class Reader {
 public:
  Reader(const Environment& environment, std::string& error)
      : environment_(environment), error_(error) {}

  // The value of a setting that is set; false when it is not set or when an
  // error was found before.
  bool value(const std::string& name, std::string& value) {
    if (!error_.empty()) return false;
    const char* text = environment_(name.c_str());
    if (!text) return false;
    value = text;
    return true;
  }

  void refuse(const std::string& name, const std::string& value, const std::string& why) {
    refuse(name, "\"" + value + "\" " + why);
  }
  void refuse(const std::string& name, const std::string& message) {
    // Only the first error is kept, so the order of the reads decides which of several bad
    // settings is reported.
    if (error_.empty()) error_ = name + ": " + message;
  }

 private:
  const Environment& environment_;
  std::string& error_;
};

void read_clock(Reader& in, Settings& s) {
  std::string text;
  if (!in.value("ZEL_CLOCK", text)) return;
  s.clock = parse_clock(text);
  if (!s.clock) in.refuse("ZEL_CLOCK", text, "is not a date and time YYYY-MM-DDTHH:MM:SS "
                                              "(years 1980 to 2107)");
}

void read_printer(Reader& in, Settings& s) {
  std::string text;
  if (!in.value("ZEL_PRINTER", text)) return;
  // A bar followed by nothing but blanks and tabs counts as no command: "|" and "| " are refused,
  // "|lp" is not.
  bool empty_command = !text.empty() && text[0] == '|' &&
                       text.find_first_not_of(" \t", 1) == std::string::npos;
  if (text.empty() || empty_command) {
    in.refuse("ZEL_PRINTER", text,
              "names no printer (a file path, | and a command, or pdf: and a file)");
  } else if (text.rfind(pdf_destination_prefix, 0) == 0) {
    // The sizeof counts the terminating zero of the prefix, hence the 1 taken off: for "pdf:" it
    // is 5 - 1 = 4, and the path starts at index 4.
    std::string path = text.substr(sizeof pdf_destination_prefix - 1);
    std::string problem = path.empty() ? "names no PDF file" : pdf_printout_problem(path);
    if (!problem.empty()) in.refuse("ZEL_PRINTER", text, problem);
  }
  s.printer = text;
}

void read_drives(Reader& in, Settings& s) {
  std::string text;
  if (in.value("ZEL_DRIVE", text)) {
    std::optional<char> drive = parse_drive(text);
    if (!drive) in.refuse("ZEL_DRIVE", text, "is not a drive letter A to Z");
    // The 'C' only fills the field after a refusal, when read_settings returns no settings anyway.
    s.drive = drive.value_or('C');
  }
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    std::string name = std::string("ZEL_DRIVE_") + letter;
    if (!in.value(name, text)) continue;
    // With an error code the check does not throw; a path that cannot be examined simply counts as
    // no folder.
    std::error_code ignored;
    if (text.empty() || !std::filesystem::is_directory(text, ignored)) {
      in.refuse(name, text, "is not an existing folder");
    }
    // A goes to index 0 and Z to index 25.
    s.drive_folders[letter - 'A'] = text;
  }
}

void read_keys(Reader& in, Settings& s) {
  std::string text, why;
  if (!in.value("ZEL_KEYS", text)) return;
  s.keys = parse_key_script(text, why);
  if (!s.keys) in.refuse("ZEL_KEYS", why);
}

// A file the program writes into; `replaced` when it replaces the file whole
// at exit, which is refused before any work for a path that no file may
// replace (a FIFO or a socket: opening one to try it could wait forever).
void read_file_setting(Reader& in, const std::string& name, std::string& path, bool replaced) {
  if (!in.value(name, path)) return;
  std::string special = replaced && !path.empty() ? special_file_problem(path) : "";
  if (!special.empty()) in.refuse(name, path, special);
  else if (path.empty() || !writable_file(path)) in.refuse(name, path, "is not a file that can be written");
}

}  // namespace

std::optional<Settings> read_settings(const Environment& environment, std::string& error) {
  // Must come first: the Reader takes any text in `error` as an earlier failure and would then
  // read nothing.
  error.clear();
  Reader in(environment, error);
  Settings s;
  read_clock(in, s);
  read_printer(in, s);
  read_drives(in, s);
  read_keys(in, s);
  read_file_setting(in, "ZEL_SCREEN", s.screen_file, true);
  read_file_setting(in, "ZEL_SCREEN_LOG", s.screen_log, false);
  read_file_setting(in, "ZEL_KEYS_LEFT", s.keys_left_file, true);
  if (!error.empty()) return std::nullopt;
  return s;
}

// `clock` is empty both when the variable is not set and when it is malformed; only the result
// tells the two apart.
bool read_clock_setting(const Environment& environment, std::optional<DateTime>& clock,
                        std::string& error) {
  error.clear();
  Reader in(environment, error);
  Settings s;
  read_clock(in, s);
  clock = s.clock;
  return error.empty();
}
