/*
 * Converts names between UTF-8 and code page 437 one character at a time; on the way in, the first
 * character that cannot be stored ends the conversion with a message.
 */
#include "tools/zeldata/cp437_text.h"

#include <cstdio>

#include "lib/shown_text.h"
#include "lib/utf8_text.h"
#include "platform/code_page_437.h"

namespace {

std::string code_point_text(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
  return text;
}

}  // namespace

bool utf8_to_cp437(std::string_view utf8, std::string& cp437, std::string& error) {
  cp437.clear();
  for (size_t at = 0; at < utf8.size();) {
    size_t start = at;
    char32_t c = 0;
    if (!next_utf8_character(utf8, at, c)) {
      error = "is not UTF-8 text (byte " + std::to_string(start + 1) + ")";
      return false;
    }
    if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0)) {
      error = "holds a control character (" + code_point_text(c) + ")";
      return false;
    }
    // 127 was refused above, so anything below it is ASCII and keeps its number; the rest is
    // looked up, É (U+00C9) giving 0x90, and 0 means there is no such character.
    uint8_t code = c < 127 ? static_cast<uint8_t>(c) : cp437_high_code(c);
    if (code == 0) {
      error = "holds " + quoted_text(utf8.substr(start, at - start)) + " (" + code_point_text(c) +
              "), which the PC's character set (code page 437) does not have";
      return false;
    }
    cp437 += static_cast<char>(code);
  }
  return true;
}

std::string cp437_to_utf8_text(std::string_view cp437) {
  std::string utf8;
  for (char c : cp437) utf8 += c & 0x80 ? cp437_to_utf8(static_cast<uint8_t>(c)) : std::string(1, c);
  return shown_text(utf8);
}

size_t utf8_length(std::string_view utf8) {
  size_t count = 0;
  // Continuation bytes start with the bits 10, so the shift gives 2 and they are not counted:
  // NESTLÉ has 7 bytes but 6 characters.
  for (char c : utf8) count += (static_cast<unsigned char>(c) >> 6) != 2;
  return count;
}
