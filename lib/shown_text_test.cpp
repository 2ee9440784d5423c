/*
 * Checks shown_text and quoted_text against tables of inputs and their exact expected outputs; a
 * failing case prints its expected text to identify it. In these literals a single \x makes a raw
 * byte, while \\x stands for the visible backslash and x.
 */
#include "lib/shown_text.h"

#include <gtest/gtest.h>

namespace {

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST(ShownText, ControlCharactersAndMalformedBytesAreWrittenInHex) {
  // The literal "\xC2\x9B" is split before "2J" because a hex escape takes in every hex digit that
  // follows, and 2 is one.
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"NESTL\xC3\x89 & CO", "NESTL\xC3\x89 & CO"},
      {"\x1B]0;owned\x07\x1B[2J", "\\x1B]0;owned\\x07\\x1B[2J"},  // retitles and clears a terminal
      {std::string("A\0B", 3), "A\\x00B"},
      {"tab\tline\r\n", "tab\\x09line\\x0D\\x0A"},
      {"\x7F", "\\x7F"},
      {"\xC2\x9B" "2J", "\\xC2\\x9B2J"},  // U+009B, the one-character CSI
      {"\xC2\xA0", "\xC2\xA0"},           // U+00A0 prints
      {"\xE9t\xE9", "\\xE9t\\xE9"},       // Latin-1, not UTF-8
      {"\xC0\x81", "\\xC0\\x81"},         // an overlong form of U+0001
      {"\xE2\x82", "\\xE2\\x82"},         // cut short
      {"\\x41", "\\x41"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown_text(c.text), c.shown) << c.shown;
}

TEST(ShownText, QuotedTextStopsAt80CharactersWithAnEllipsis) {
  std::string eighty(80, 'x');
  // In the last case 79 letters and the escape character make 80 characters, so the escape is
  // shown whole and "[2J" is cut.
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"", "\"\""},
      {eighty, "\"" + eighty + "\""},
      {eighty + "y", "\"" + eighty + "\xE2\x80\xA6\""},
      {std::string(1'000'000, '9'), "\"" + std::string(80, '9') + "\xE2\x80\xA6\""},
      // Characters, not bytes: 80 two-byte letters are kept whole.
      {repeated("\xC3\x89", 81), "\"" + repeated("\xC3\x89", 80) + "\xE2\x80\xA6\""},
      {std::string(79, 'x') + "\x1B[2J", "\"" + std::string(79, 'x') + "\\x1B\xE2\x80\xA6\""},
  };
  for (const Case& c : cases) EXPECT_EQ(quoted_text(c.text), c.quoted) << c.quoted.substr(0, 100);
}

}  // namespace
