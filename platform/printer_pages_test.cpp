/*
 * Runs byte streams through printed_pages and compares the pages that come back with a table of
 * expected ones. A single test loops over the table, so another stream needs just another row.
 * Each row has its page count checked first, then each page's top margin and lines.
 */
#include "platform/printer_pages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Lower-case "f" lets the pair "2E" follow, and upper-case "E" ends the command. A margin of 2
// leaves room for 64 lines, so the text length stays 60.
const std::string hp_setup = "\x1b&l60fl2E";

struct Case {
  const char* what;
  std::string stream;
  std::vector<PrintedPage> pages;
};

TEST(PrinterPages, StreamsBecomePagesOfLines) {
  // In the reset row "E" is a literal of its own: it is a hex digit and would otherwise join the
  // \x1b escape. In the row on lengths 0F is raised to 1, so the line feed after "a" ends that
  // page, and 99E is cut to 65.
  const Case cases[] = {
      {"lines end with CR LF; trailing blanks go",
       "ab  \r\n\r\n  cd\r\n",
       {{0, {"ab", "", "  cd"}}}},
      {"a form feed ends a page, and does nothing at the top of form",
       "\fa\r\n\f\fb\r\n\f",
       {{0, {"a"}}, {0, {"b"}}}},
      {"the 67th line starts a page, and a form feed there does nothing",
       repeat("x\r\n", 66) + "\f" + "y\r\n",
       {{0, Lines(66, "x")}, {0, {"y"}}}},
      {"the set-up gives 60 lines below a margin of 2",
       hp_setup + "\x1b@" + repeat("x\r\n", 61),
       {{2, Lines(60, "x")}, {2, {"x"}}}},
      {"a reset brings back 66 lines",
       hp_setup +
           "\x1b"
           "E" +
           repeat("x\r\n", 61),
       {{0, Lines(61, "x")}}},
      {"a printed page keeps its format; the next takes the new one",
       "a\r\n" + hp_setup + "b\r\n\f" + "c\r\n",
       {{0, {"a", "b"}}, {2, {"c"}}}},
      {"other control bytes are dropped",
       "a\tb\x07"
       "c\x7f\x01\x08\x1b"
       "d",
       {{0, {"abc"}}}},
      {"a line feed alone keeps the column", "ab\ncd", {{0, {"ab", "  cd"}}}},
      {"overprinting keeps marks under blanks", "abc\r_ _\r\n", {{0, {"_b_"}}}},
      {"the 81st column wraps", repeat("x", 85), {{0, {repeat("x", 80), "xxxxx"}}}},
      {"code page 437 codes are kept", "\xc9\xcd\xbb \xff", {{0, {"\xc9\xcd\xbb \xff"}}}},
      {"a byte that cannot belong to a command ends it", "\x1b&l6\rA", {{0, {"A"}}}},
      {"lengths stay within the page",
       "\x1b&l0Fa\r\nb\x1b&l99E\fc",
       {{0, {"a"}}, {0, {"b"}}, {65, {"c"}}}},
      {"nothing printed, no page", "\x1b&l60F\x1b@\f\f", {}},
      {"a command cut off by the end", "\x1b&l6", {}},
      {"a line feed alone makes a page", "\r\n", {{0, {}}}},
  };
  for (const Case& c : cases) {
    std::vector<PrintedPage> pages = printed_pages(c.stream);
    // A differing count ends the test here, which keeps the indexing below inside both vectors.
    ASSERT_EQ(pages.size(), c.pages.size()) << c.what;
    for (size_t p = 0; p < pages.size(); ++p) {
      EXPECT_EQ(pages[p].top_margin, c.pages[p].top_margin) << c.what << ", page " << p + 1;
      EXPECT_EQ(pages[p].lines, c.pages[p].lines) << c.what << ", page " << p + 1;
    }
  }
}

}  // namespace
