/*
 * Drives the text routines through short sequences of calls, checking the returned count and then
 * the text left behind. In the editing tests a buffer keeps its contents from one call to the
 * next, so an expected text depends on the calls before it and their order matters. clean_text is
 * checked from a table instead, with a separate result buffer for each row.
 */
#include "sysutil/text_routines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// A buffer of `size` bytes holding `text`.
struct Buffer {
  // With a size of 6 the routines are told of fewer bytes than the 16 really there, so a write
  // just past the limit would show up in the text and still stay inside the array.
  char data[16];
  int16_t size;
  Buffer(const char* text, int16_t s) : size(s) { std::snprintf(data, sizeof data, "%s", text); }
  std::string text() const { return data; }
};

TEST(TextRoutinesTest, InsertAndAppendStayInTheBuffer) {
  Buffer b("ABCD", 6);
  EXPECT_EQ(insert_chars(b.data, b.size, 1, 'x', 1), 1);
  EXPECT_EQ(b.text(), "AxBCD");
  EXPECT_EQ(insert_chars(b.data, b.size, 0, 'y', 2), 2);  // the tail drops off
  EXPECT_EQ(b.text(), "yyAxB");
  // The text already holds size - 1 = 5 characters, so nothing fits.
  EXPECT_EQ(append_chars(b.data, b.size, 'z', 3), 0);
  Buffer c("AB", 6);
  EXPECT_EQ(append_chars(c.data, c.size, '-', 9), 3);
  EXPECT_EQ(c.text(), "AB---");
  EXPECT_EQ(insert_chars(c.data, c.size, 9, 'q', 1), 0);  // past the end: at the end, no room
  EXPECT_EQ(insert_chars(c.data, c.size, -1, 'q', 1), -2);
  EXPECT_EQ(insert_chars(c.data, c.size, 0, 'q', -1), -1);
}

TEST(TextRoutinesTest, DeleteTruncateBlank) {
  Buffer b("ABCDEF", 16);
  EXPECT_EQ(delete_chars(b.data, 1, 2), 2);
  EXPECT_EQ(b.text(), "ADEF");
  // Only F stands from position 3 on, so 1 is removed though 5 were asked for.
  EXPECT_EQ(delete_chars(b.data, 3, 5), 1);
  EXPECT_EQ(b.text(), "ADE");
  EXPECT_EQ(delete_chars(b.data, 7, 1), 0);
  EXPECT_EQ(truncate_tail(b.data, 1), 1);
  EXPECT_EQ(b.text(), "AD");
  EXPECT_EQ(blank_tail(b.data, 5), 2);
  EXPECT_EQ(b.text(), "  ");
  EXPECT_EQ(truncate_tail(b.data, 9), 2);
  EXPECT_EQ(b.text(), "");
  EXPECT_EQ(delete_chars(b.data, -1, 1), -2);
  EXPECT_EQ(truncate_tail(b.data, -1), -1);
  EXPECT_EQ(blank_tail(b.data, -3), -1);
}

TEST(TextRoutinesTest, CopyOverlayFillIndex) {
  char d[5];
  // Four characters and the terminator fill the five bytes.
  EXPECT_EQ(copy_prefix(d, sizeof d, "ABCDEFG", 9), 4);
  EXPECT_STREQ(d, "ABCD");
  EXPECT_EQ(copy_prefix(d, sizeof d, "XYZ", 2), 2);
  EXPECT_STREQ(d, "XY");
  Buffer b("AB", 6);
  EXPECT_EQ(overlay_chars(b.data, b.size, 1, "xyz", 2), 2);  // extends past the end
  EXPECT_EQ(b.text(), "Axy");
  EXPECT_EQ(overlay_chars(b.data, b.size, 2, "123456", 6), 3);  // never past size - 1
  EXPECT_EQ(b.text(), "Ax123");
  EXPECT_EQ(fill_chars(b.data, b.size, 1, '.', 2), 2);
  EXPECT_EQ(b.text(), "A..23");
  EXPECT_EQ(char_index(b.data, '2'), 3);
  EXPECT_EQ(char_index(b.data, 'q'), -1);
  // The terminator does not count as a character that can be found.
  EXPECT_EQ(char_index(b.data, '\0'), -1);
  EXPECT_EQ(overlay_chars(b.data, b.size, -1, "x", 1), -2);
  EXPECT_EQ(fill_chars(b.data, b.size, 0, 'x', -1), -1);
}

TEST(TextRoutinesTest, CleanTextOptionsInOrder) {
  struct Case {
    const char* source;
    int16_t options;
    const char* expected;
  } cases[] = {
      {"C:\\ ZEL", remove_blanks, "C:\\ZEL"},
      {" a1 b2-c ", keep_letters, " a bc "},
      {" a1 b2-c ", keep_digits, " 1 2 "},
      {"  ab  ", remove_leading_blanks, "ab  "},
      {"  ab  ", remove_trailing_blanks, "  ab"},
      {"a   b  c", single_blanks, "a b c"},
      {"  Black/White ", remove_leading_blanks | to_upper_case, "BLACK/WHITE "},
      {"MiXed", to_lower_case, "mixed"},
      {"  x  y  ", remove_leading_blanks | remove_trailing_blanks | single_blanks, "x y"},
  };
  for (const Case& c : cases) {
    char out[32];
    clean_text(out, sizeof out, c.source, c.options);
    EXPECT_STREQ(out, c.expected) << c.source << " " << c.options;
  }
  char small[4];
  // With no option set only the copy limit acts: 4 - 1 = 3 characters.
  clean_text(small, sizeof small, "abcdef", 0);
  EXPECT_STREQ(small, "abc");
}

}  // namespace
