/*
 * Converts text between UTF-8 and the one-byte code page 437, and counts characters. utf8_to_cp437
 * takes one code point at a time from next_character, refuses control characters and maps the
 * rest. It stops at the first bad character, leaving `cp437` with only the part before it, so
 * callers use the result only on true.
 */
#include "tools/zeldata/cp437_text.h"

#include <cstdio>

#include "platform/code_page_437.h"

namespace {

// The character at `at` of a UTF-8 text, moving `at` past it; false for a
// malformed sequence (an overlong form, a surrogate or a cut one).
bool next_character(std::string_view text, size_t& at, char32_t& c) {
  unsigned char lead = static_cast<unsigned char>(text[at]);
  // The lead byte's high bits give the length; 0 marks a byte that cannot start a character. For
  // "É" (C3 89) the length is 2, the mask 0x1F leaves 3, and 3 << 6 | 9 gives U+00C9.
  int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return false;
  c = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next >> 6) != 2) return false;
    c = c << 6 | (next & 0x3F);
  }
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < smallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
  at += static_cast<size_t>(length);
  return true;
}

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
    if (!next_character(utf8, at, c)) {
      error = "is not UTF-8 text (byte " + std::to_string(start + 1) + ")";
      return false;
    }
    if (c < 32 || c == 127 || (c >= 0x80 && c < 0xA0)) {
      error = "holds a control character (" + code_point_text(c) + ")";
      return false;
    }
    // Code 0 can only mean "not in the code page" here, because U+0000 was already refused as a
    // control character.
    uint8_t code = c < 127 ? static_cast<uint8_t>(c) : cp437_high_code(c);
    if (code == 0) {
      error = "holds \"" + std::string(utf8.substr(start, at - start)) + "\" (" + code_point_text(c) +
              "), which the PC's character set (code page 437) does not have";
      return false;
    }
    cp437 += static_cast<char>(code);
  }
  return true;
}

std::string cp437_to_utf8_text(std::string_view cp437) {
  std::string utf8;
  for (char c : cp437) utf8 += cp437_to_utf8(static_cast<uint8_t>(c));
  return utf8;
}

size_t utf8_length(std::string_view utf8) {
  size_t count = 0;
  // Continuation bytes (10xxxxxx) are skipped, so "É" counts once.
  for (char c : utf8) count += (static_cast<unsigned char>(c) >> 6) != 2;
  return count;
}
