/*
 * Checks the field rules with tables of cases: each gives a text, a position and a key, and states
 * the verdict and what the key or the text must be afterwards. The date tests set the global
 * date_order themselves before the first check, since both the rules and the mask read it.
 */
#include "sysutil/field_checks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "lib/dates.h"

namespace {

TEST(FieldChecksTest, Separators) {
  for (char c : {'/', '-', '.', ':', '(', '~', '!'}) EXPECT_TRUE(is_separator(c)) << c;
  // The character 0x7f lies just past the tilde, the last one accepted. The code is printed as a
  // number because some of these characters are not visible.
  for (char c : {'a', 'Z', '0', ' ', '\t', '\x7f'}) EXPECT_FALSE(is_separator(c)) << int(c);
}

TEST(FieldChecksTest, CharactersByType) {
  struct Case {
    char type;
    int16_t position;
    char key;
    const char* text;
    CharCheck expected;
    // The key after the call, compared for refused keys too: h is outside the allowed A to G, yet
    // comes back as H.
    char stored;
  } cases[] = {
      {'A', 0, '+', "", CharCheck::accept, '+'},
      {'S', 3, 'q', "abc", CharCheck::accept, 'q'},
      {'U', 0, 'q', "", CharCheck::accept, 'Q'},
      {'C', 0, 'e', "", CharCheck::accept, 'E'},
      {'C', 0, 'h', "", CharCheck::refuse, 'H'},
      {'I', 0, '7', "", CharCheck::accept, '7'},
      {'I', 0, '-', "", CharCheck::refuse, '-'},
      {'N', 0, '-', "", CharCheck::accept, '-'},
      {'N', 1, '-', "1", CharCheck::refuse, '-'},
      {'N', 0, '-', "-1", CharCheck::refuse, '-'},
      {'N', 0, '.', "", CharCheck::refuse, '.'},
      {'M', 1, '.', "1", CharCheck::accept, '.'},
      {'M', 3, '.', "1.5", CharCheck::refuse, '.'},
      {'B', 0, 'x', "", CharCheck::accept, 'X'},
      {'B', 0, ' ', "", CharCheck::refuse, ' '},
      {'B', 0, '/', "", CharCheck::refuse, '/'},
      {'T', 0, '-', "", CharCheck::refuse, '-'},
      {'T', 2, '-', "AB", CharCheck::accept, '-'},
      {'T', 3, 'c', "AB-", CharCheck::accept, 'C'},
      {'T', 4, 'd', "AB-C", CharCheck::refuse, 'D'},
      {'T', 1, '*', "A", CharCheck::refuse, '*'},
      {'P', 0, '#', "", CharCheck::accept, '#'},
  };
  for (const Case& c : cases) {
    char key = c.key;
    char text[16];
    // The checks take a writable text, and a string literal must not be written to, so each case
    // works on its own copy.
    std::strcpy(text, c.text);
    EXPECT_EQ(check_char(c.position, key, c.type, "ABCDEFG", text), c.expected) << c.type << " " << c.key;
    EXPECT_EQ(key, c.stored) << c.type << " " << c.key;
  }
}

TEST(FieldChecksTest, DateDigitsKeepEachPartInItsPlace) {
  std::strcpy(date_order, "MDY/");
  struct Case {
    const char* text;
    int16_t position;
    char key;
    CharCheck expected;
    // The text after the rules ran, without the typed key in it. For 12/29/90 a 3 at position 3
    // leaves 12/21/90; putting the 3 in place would then make the day 31.
    const char* after;
  } cases[] = {
      {"", 2, '/', CharCheck::accept, ""},
      {"12", 5, 'x', CharCheck::accept, "12"},
      // A month " 2" (its first digit cleared) stays " 2": the next digit at
      // position 0 is then checked against month ?2, not month 2?.
      {" 2/10/90", 0, '1', CharCheck::accept, " 2/10/90"},
      {" 2/10/90", 0, '0', CharCheck::accept, " 2/10/90"},
      {"1 /31/90", 1, '1', CharCheck::date_change, "1 /30/90"},
      {"02/ 9/89", 3, '2', CharCheck::accept, "02/ 9/89"},
      {"02/2 /89", 4, '9', CharCheck::refuse, "02/2 /89"},
      {"02/2 /  ", 4, '9', CharCheck::accept, "02/2 /  "},
      {"02/29/0", 7, '0', CharCheck::accept, "02/29/0"},
      {"02/29/2", 7, '5', CharCheck::date_change, "02/28/2"},
      {"02/29/6", 7, '9', CharCheck::date_change, "02/28/6"},
      {"02/29/6", 7, '8', CharCheck::accept, "02/29/6"},
      {"12/29/90", 3, '3', CharCheck::date_change, "12/21/90"},
      {"12/", 3, '4', CharCheck::refuse, "12/"},
      {"1", 0, '0', CharCheck::accept, "1"},
      {"10", 0, '0', CharCheck::date_change, "11"},
      // Just after the year of a full date: a digit goes through unchecked.
      {"12/25/90", 8, '7', CharCheck::accept, "12/25/90"},
      {"12/25/90", 8, 'x', CharCheck::refuse, "12/25/90"},
      {"12/25/90", 9, '7', CharCheck::refuse, "12/25/90"},
  };
  for (const Case& c : cases) {
    char text[16];
    std::strcpy(text, c.text);
    // EXPECT lets the remaining cases run after a failure, and the message names the text and
    // position that failed.
    EXPECT_EQ(check_date_digit(c.key, c.position, text), c.expected) << c.text << " @" << c.position;
    EXPECT_STREQ(text, c.after) << c.text << " @" << c.position;
  }
}

TEST(FieldChecksTest, DateRulesFollowTheDateOrder) {
  std::strcpy(date_order, "DMY-");
  // The text ends inside the month, whose second digit therefore reads as a blank. Position 4 is
  // the second digit of the middle part, which is the month in this order.
  char text[16] = "31-0";
  // The month's second digit 4 (April) turns day 31 into the 30th.
  EXPECT_EQ(check_date_digit('4', 4, text), CharCheck::date_change);
  // The length stays at four: the 4 itself is not added, only the day in front of it changes.
  EXPECT_STREQ(text, "30-0");
  EXPECT_EQ(date_mask(), "DD-MM-YY");
  // date_order outlives the test, so the month-first order is set again here, which also lets the
  // mask be checked with a second order and separator.
  std::strcpy(date_order, "MDY/");
  EXPECT_EQ(date_mask(), "MM/DD/YY");
}

}  // namespace
