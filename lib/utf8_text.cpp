/*
 * Decodes into local values and sets `at` and `c` only after the last check, so a failure leaves
 * both untouched.
 */
#include "lib/utf8_text.h"

#include <cassert>

bool next_utf8_character(std::string_view text, size_t& at, char32_t& c) {
  assert(at < text.size());
  unsigned char lead = static_cast<unsigned char>(text[at]);
  int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : (lead >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return false;
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    unsigned char next = static_cast<unsigned char>(text[at + i]);
    if ((next >> 6) != 2) return false;
    value = value << 6 | (next & 0x3F);
  }
  // Indexed by length: the bytes C0 81 have length 2 but value 1, below 0x80, so they are refused.
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return false;
  c = value;
  at += static_cast<size_t>(length);
  return true;
}
