// Reading UTF-8 text one character at a time.
#pragma once

#include <string_view>

// The character at `at` of a UTF-8 text, moving `at` past it; false, with
// `at` unchanged, for a malformed sequence (a stray continuation byte, an
// overlong form, a surrogate, a value past U+10FFFF or a sequence cut short).
// requires: at < text.size()
bool next_utf8_character(std::string_view text, size_t& at, char32_t& c);
