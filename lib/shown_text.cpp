#include "lib/shown_text.h"

#include "lib/utf8_text.h"

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0); }

void escape_byte(char byte, std::string& shown) {
  static const char digits[] = "0123456789ABCDEF";
  unsigned char value = static_cast<unsigned char>(byte);
  shown += "\\x";
  shown += digits[value >> 4];
  shown += digits[value & 15];
}

// Appends the shown form of the character at `at` and moves `at` past it:
// a control character byte by byte in hex (U+0080 to U+009F take two
// bytes in UTF-8), a malformed byte alone.
void show_character(std::string_view text, size_t& at, std::string& shown) {
  size_t start = at;
  char32_t c = 0;
  if (!next_utf8_character(text, at, c)) {
    escape_byte(text[at++], shown);
  } else if (is_control(c)) {
    for (size_t i = start; i < at; ++i) escape_byte(text[i], shown);
  } else {
    shown.append(text.substr(start, at - start));
  }
}

}  // namespace

std::string shown_text(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (size_t at = 0; at < text.size();) show_character(text, at, shown);
  return shown;
}

std::string quoted_text(std::string_view text) {
  std::string quoted = "\"";
  size_t at = 0;
  for (size_t characters = 0; at < text.size() && characters < quoted_characters; ++characters) {
    show_character(text, at, quoted);
  }
  if (at < text.size()) quoted += "…";
  return quoted + "\"";
}
