/*
 * Tests the parser and formatter of message sources on strings, without files. parse expects
 * success and faults expects failure, and both return the result so that a test can look at it in
 * detail. The cases cover directives, page filling, text width, the lines that faults name, the
 * line limit and a round trip through format_message_source.
 */
#include "tools/zelmsg/message_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<MessageSource> parse(const std::string& text) {
  std::vector<MessageSource> messages;
  std::vector<std::string> errors;
  EXPECT_TRUE(parse_message_source(text, "test.txt", messages, errors)) << ::testing::PrintToString(errors);
  return messages;
}

std::vector<std::string> faults(const std::string& text) {
  std::vector<MessageSource> messages;
  std::vector<std::string> errors;
  EXPECT_FALSE(parse_message_source(text, "test.txt", messages, errors)) << text;
  return errors;
}

// Compares all fields of MessageSource; a field added there must be added here, or the round trip
// test would not notice its loss.
bool same(const MessageSource& a, const MessageSource& b) {
  return a.number == b.number && a.top == b.top && a.bottom == b.bottom && a.left == b.left &&
         a.right == b.right && a.frame_style == b.frame_style && a.label == b.label &&
         a.title == b.title && a.lines == b.lines;
}

// Message 7 stands before 2 because source order is kept. The blank line after @title becomes the
// first text line, while the two before the next @message are dropped as trailing. Message 2 gives
// no @frame or @label and so shows the defaults.
TEST(MessageSourceTest, ParsesDirectivesAndText) {
  std::vector<MessageSource> m = parse(
      "@# a comment\n"
      "\n"
      "@message 7\n"
      "@window 2 6 10 40\n"
      "@frame 1\n"
      "@label SEVEN   \n"
      "@title \" Seven \"\n"
      "\n"
      "first line\r\n"
      "@@ starts with an at sign\n"
      "@# not text\n"
      "\n"
      "\n"
      "@message 2\n"
      "@window 0 2 0 9\n"
      "@title Plain\n"
      "x\n");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].number, 7);
  EXPECT_EQ(m[0].top, 2);
  EXPECT_EQ(m[0].bottom, 6);
  EXPECT_EQ(m[0].left, 10);
  EXPECT_EQ(m[0].right, 40);
  EXPECT_EQ(m[0].frame_style, 1);
  EXPECT_EQ(m[0].label, "SEVEN");
  EXPECT_EQ(m[0].title, " Seven ");
  EXPECT_EQ(m[0].lines, (std::vector<std::string>{"", "first line", "@ starts with an at sign"}));
  EXPECT_EQ(m[1].frame_style, 3);
  EXPECT_EQ(m[1].label, "MESSAGE 2");
  EXPECT_EQ(m[1].title, "Plain");
  EXPECT_EQ(m[1].lines, std::vector<std::string>{"x"});
}

TEST(MessageSourceTest, PageFillsUpToTheNextPage) {
  // The first @page adds two blank lines to "a" to fill 3 lines; after b, c and d there are 6,
  // again full pages, so the second adds none.
  std::vector<MessageSource> m = parse(
      "@message 1\n@window 5 9 10 69\n"  // 3 lines a page
      "a\n@page\nb\nc\nd\n@page\ne\n");
  ASSERT_EQ(m.size(), 1u);
  EXPECT_EQ(m[0].lines, (std::vector<std::string>{"a", "", "", "b", "c", "d", "e"}));
}

TEST(MessageSourceTest, TextWidthOfTheWindow) {
  MessageSource m;
  m.left = 10;
  // Right 13 leaves 2 inner columns, all used; right 14 leaves 3, of which 2 are taken off, so the
  // wider window holds less text.
  for (auto [right, width] : {std::pair{13, 2}, {14, 1}, {15, 2}, {69, 56}, {79, 66}}) {
    m.right = right;
    EXPECT_EQ(text_width(m), width) << right;
  }
}

TEST(MessageSourceTest, FaultsNameTheirLine) {
  // There are 9 columns inside the border: a title of 10 characters is too wide, a line of 8 too
  // long.
  const std::string head = "@message 1\n@window 5 9 10 20\n";  // text width 7
  struct Case {
    std::string source;
    std::string fault;
  } cases[] = {
      {"text first\n@message 1\n@window 5 9 10 20\nx\n", "test.txt:1: text before the first @message"},
      {"@message 0\n@window 5 9 10 20\nx\n", "test.txt:1: @message needs a number from 1 to 32767"},
      {"@message 1\nx\n", "test.txt:1: message 1 has no @window"},
      {"@message 1\n@window 5 24 10 20\nx\n", "test.txt:2: @window needs"},
      {"@message 1\n@window 5 6 10 20\nx\n", "test.txt:2: @window needs"},
      {"@message 1\n@window 5 9 10 12\nx\n", "test.txt:2: @window needs"},
      {"@message 1\n@window 5 9 10 80\nx\n", "test.txt:2: @window needs"},
      {"@message 1\n@window 5 9 10\nx\n", "test.txt:2: @window needs"},
      {head + "@frame 6\nx\n", "test.txt:3: @frame needs a style from 0 to 5"},
      {head + "12345678\n", "test.txt:3: the line has 8 characters, the window of message 1 holds 7"},
      {head + "@title 1234567890\nx\n", "test.txt:1: message 1: title wider than the window"},
      {head + "@title " + std::string(39, 't') + "\nx\n", "test.txt:3: @title longer than 38"},
      {head + "@label 12345678901234567\nx\n", "test.txt:3: @label longer than 16"},
      {head + "x\n@title late\n", "test.txt:4: @title after the text has begun"},
      {head + "caf\xC3\xA9\n", "test.txt:3: only printable ASCII"},
      {head + "tab\there\n", "test.txt:3: only printable ASCII"},
      {head + "@colour 3\nx\n", "test.txt:3: unknown directive @colour"},
      {head + "\n\n", "test.txt:1: message 1 has no text"},
      {head + "x\n" + head + "y\n", "test.txt:4: message 1 given twice"},
      {"@# nothing\n", "test.txt:1: no @message in the source"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> errors = faults(c.source);
    ASSERT_FALSE(errors.empty()) << c.source;
    // Only the start of the first fault is compared, since one mistake can bring others: a refused
    // @window also leaves the message without a window.
    EXPECT_EQ(errors[0].substr(0, c.fault.size()), c.fault) << c.source;
  }
}

TEST(MessageSourceTest, AtMost255Lines) {
  std::string source = "@message 1\n@window 0 23 0 79\n";
  for (int i = 0; i < 256; ++i) source += "line\n";
  EXPECT_EQ(faults(source)[0], "test.txt:1: message 1 has more than 255 lines");
}

// The sources hold what formatting could lose: a leading @, indentation, a blank line inside the
// text, and blanks at both ends of a title.
TEST(MessageSourceTest, FormattedSourceParsesBackToTheSameMessages) {
  std::vector<MessageSource> m = parse(
      "@message 3\n@window 1 10 0 79\n@frame 0\n@title \"  two blanks  \"\n"
      "@@at\n  indented\n\nafter a blank\n"
      "@message 100\n@window 2 5 40 60\n@label L\nonly\n");
  std::vector<MessageSource> again = parse(format_message_source(m));
  ASSERT_EQ(again.size(), m.size());
  for (size_t i = 0; i < m.size(); ++i) EXPECT_TRUE(same(again[i], m[i])) << i;
}

}  // namespace
