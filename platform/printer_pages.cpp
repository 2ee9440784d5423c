#include "platform/printer_pages.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr uint8_t line_feed = 10;
constexpr uint8_t form_feed = 12;
constexpr uint8_t carriage_return = 13;
constexpr uint8_t escape = 27;
constexpr uint8_t delete_code = 127;
constexpr int largest_value = 9999;

bool lower_letter(uint8_t b) { return b >= 96 && b <= 126; }  // ` to ~: a command goes on
bool upper_letter(uint8_t b) { return b >= 64 && b <= 94; }   // @ to ^: a command ends
bool digit(uint8_t b) { return b >= '0' && b <= '9'; }

class LinePrinter {
 public:
  void feed(std::string_view stream) {
    for (size_t i = 0; i < stream.size();) i = take(stream, i);
  }

  std::vector<PrintedPage> finish() {
    if (touched_) end_page();
    return std::move(pages_);
  }

 private:
  // Handles the byte at i (and a command that starts there); the next index.
  size_t take(std::string_view stream, size_t i) {
    uint8_t b = static_cast<uint8_t>(stream[i]);
    if (b == escape) return command(stream, i + 1);
    if (b == carriage_return) {
      column_ = 0;
    } else if (b == line_feed) {
      next_line();
    } else if (b == form_feed) {
      if (touched_) end_page();
      column_ = 0;
    } else if (b >= 32 && b != delete_code) {
      put(static_cast<char>(b));
    }
    return i + 1;
  }

  void put(char c) {
    if (column_ == page_columns) {
      column_ = 0;
      next_line();
    }
    touch();
    std::vector<std::string>& lines = page_.lines;
    if (lines.size() <= static_cast<size_t>(line_)) lines.resize(static_cast<size_t>(line_) + 1);
    std::string& cells = lines[static_cast<size_t>(line_)];
    if (cells.size() <= static_cast<size_t>(column_))
      cells.resize(static_cast<size_t>(column_) + 1, ' ');
    if (c != ' ') cells[static_cast<size_t>(column_)] = c;
    ++column_;
  }

  void next_line() {
    touch();
    if (++line_ >= page_text_lines_) end_page();
  }

  void touch() {
    if (!touched_) {
      page_.top_margin = top_margin_;
      page_text_lines_ = text_lines_;
    }
    touched_ = true;
  }

  void end_page() {
    pages_.push_back(std::move(page_));
    page_ = PrintedPage{};
    line_ = 0;
    touched_ = false;
  }

  // The command after an ESC at i; the index after it. A byte that cannot
  // belong to it ends the command and is taken as itself.
  size_t command(std::string_view stream, size_t i) {
    if (i >= stream.size()) return i;
    uint8_t b = static_cast<uint8_t>(stream[i]);
    if (b >= 33 && b <= 47) return parameterised(stream, i);
    if (b == 'E') reset_page_format();
    return b >= 48 && b <= 126 ? i + 1 : i;
  }

  // ESC, a command family byte (33 ... 47), a group letter, then value and
  // letter pairs; a lower-case letter lets the next pair follow.
  size_t parameterised(std::string_view stream, size_t i) {
    uint8_t family = static_cast<uint8_t>(stream[i++]);
    uint8_t group = 0;
    if (i < stream.size() && lower_letter(static_cast<uint8_t>(stream[i]))) {
      group = static_cast<uint8_t>(stream[i++]);
    }
    while (i < stream.size()) {
      int value = 0;
      size_t start = i;
      if (stream[i] == '+' || stream[i] == '-') ++i;
      while (i < stream.size() && digit(static_cast<uint8_t>(stream[i]))) {
        value = std::min(largest_value, value * 10 + (stream[i++] - '0'));
      }
      if (i < stream.size() && stream[i] == '.') {
        ++i;
        while (i < stream.size() && digit(static_cast<uint8_t>(stream[i]))) ++i;
      }
      if (stream[start] == '-') value = -value;
      if (i >= stream.size()) return i;
      uint8_t letter = static_cast<uint8_t>(stream[i]);
      if (!lower_letter(letter) && !upper_letter(letter)) return i;
      ++i;
      apply(family, group, static_cast<uint8_t>(letter & ~0x20), value);
      if (upper_letter(letter)) return i;
    }
    return i;
  }

  // ESC & l: the page format, taken by the next page that is begun. Text
  // length and top margin stay within the physical page.
  void apply(uint8_t family, uint8_t group, uint8_t letter, int value) {
    if (family != '&' || group != 'l') return;
    if (letter == 'F') text_lines_ = std::clamp(value, 1, physical_page_lines - top_margin_);
    if (letter == 'E') {
      top_margin_ = std::clamp(value, 0, physical_page_lines - 1);
      text_lines_ = std::min(text_lines_, physical_page_lines - top_margin_);
    }
  }

  void reset_page_format() {
    text_lines_ = physical_page_lines;
    top_margin_ = 0;
  }

  std::vector<PrintedPage> pages_;
  PrintedPage page_;
  bool touched_ = false;  // something printed or fed on page_
  int line_ = 0;
  int column_ = 0;
  int text_lines_ = physical_page_lines;  // the format a page takes when begun
  int top_margin_ = 0;
  int page_text_lines_ = physical_page_lines;  // page_'s text length
};

void cut_trailing_blanks(PrintedPage& page) {
  for (std::string& line : page.lines) line.erase(line.find_last_not_of(' ') + 1);
  while (!page.lines.empty() && page.lines.back().empty()) page.lines.pop_back();
}

}  // namespace

std::vector<PrintedPage> printed_pages(std::string_view stream) {
  LinePrinter printer;
  printer.feed(stream);
  std::vector<PrintedPage> pages = printer.finish();
  for (PrintedPage& page : pages) cut_trailing_blanks(page);
  return pages;
}
