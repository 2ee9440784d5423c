/*
 * Checks key scripts through the public calls: tokens to keystrokes, typed-ahead marks, blanks,
 * the way back to text, and the errors for bad tokens. The table token_cases serves twice, for
 * parsing each token alone and for the round trip of one long script. Other tests walk the key
 * list itself, so a name added there is covered without a new row here.
 */
#include "platform/key_script.h"

#include <gtest/gtest.h>

#include "platform/key_tokens.h"

namespace {

struct TokenCase {
  const char* token;
  uint8_t character, scan;
};

// The codes are written as plain numbers, not taken from key_codes.h, so a constant changed by
// mistake shows up here. The last two rows are UTF-8 characters beyond ASCII, which have scan code
// 0.
const TokenCase token_cases[] = {
    {"<Enter>", 13, 0x1C}, {"<Esc>", 27, 0x01},    {"<Tab>", 9, 0x0F},     {"<Bksp>", 8, 0x0E},
    {"<Space>", 32, 0x39}, {"<Del>", 0, 83},       {"<Ins>", 0, 82},       {"<Home>", 0, 71},
    {"<End>", 0, 79},      {"<PgUp>", 0, 73},      {"<PgDn>", 0, 81},      {"<Up>", 0, 72},
    {"<Down>", 0, 80},     {"<Left>", 0, 75},      {"<Right>", 0, 77},     {"<F1>", 0, 59},
    {"<F2>", 0, 60},       {"<F3>", 0, 61},        {"<F4>", 0, 62},        {"<F5>", 0, 63},
    {"<F6>", 0, 64},       {"<F7>", 0, 65},        {"<F8>", 0, 66},        {"<F9>", 0, 67},
    {"<F10>", 0, 68},      {"<C-Left>", 0, 115},   {"<C-Right>", 0, 116},  {"<C-Home>", 0, 119},
    {"<C-End>", 0, 117},   {"<C-PgUp>", 0, 132},   {"<C-PgDn>", 0, 118},   {"<C-A>", 1, 0x1E},
    {"<C-C>", 3, 0x2E},    {"<C-M>", 13, 0x32},    {"<C-Z>", 26, 0x2C},    {"<Break>", 0, 0},
    {"<lt>", '<', 0x33},   {"<", '<', 0x33},       {">", '>', 0x34},       {"a", 'a', 0x1E},
    {"Z", 'Z', 0x2C},      {"7", '7', 0x08},       {"~", '~', 0x29},       {"?", '?', 0x35},
    {"<enter>", 13, 0x1C}, {"<c-pgdn>", 0, 118},   {"\xC3\xA9", 130, 0},   {"\xE2\x94\x80", 196, 0},
};

TEST(KeyScript, EveryTokenGivesItsKeystroke) {
  for (const TokenCase& c : token_cases) {
    std::string error;
    auto script = parse_key_script(c.token, error);
    ASSERT_TRUE(script) << c.token << ": " << error;
    ASSERT_EQ(script->keys.size(), 1u) << c.token;
    EXPECT_EQ(script->keys[0].key.character, c.character) << c.token;
    EXPECT_EQ(script->keys[0].key.scan, c.scan) << c.token;
    EXPECT_FALSE(script->keys[0].typed_ahead) << c.token;
  }
}

TEST(KeyScript, EveryKeyNameParsesToItsKeystroke) {
  for (const KeyToken& t : key_tokens()) {
    std::string error;
    auto script = parse_key_script(std::string("<") + t.name + ">", error);
    // Must stop the test on failure, since the lines below use the parsed script.
    ASSERT_TRUE(script) << t.name << ": " << error;
    EXPECT_EQ(script->keys[0].key.character, t.key.character) << t.name;
    EXPECT_EQ(script->keys[0].key.scan, t.key.scan) << t.name;
  }
}

// A control letter keeps the scan code of its plain letter: C-C is character 3 with scan 0x2E, the
// scan of C.
TEST(KeyScript, EveryControlLetterIsItsControlCode) {
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    auto key = named_key(std::string("C-") + letter);
    ASSERT_TRUE(key) << letter;
    EXPECT_EQ(key->character, letter - 'A' + 1);
    EXPECT_EQ(key->scan, character_key(static_cast<uint8_t>(letter)).scan);
  }
}

TEST(KeyScript, TildeMarksATypedAheadKey) {
  std::string error;
  // Covers the mark before a name, a letter, a tilde and the name for "<".
  auto script = parse_key_script("~<Esc> ~X ~~ ~<lt> Y", error);
  ASSERT_TRUE(script) << error;
  ASSERT_EQ(script->keys.size(), 5u);
  const uint8_t characters[] = {27, 'X', '~', '<', 'Y'};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(script->keys[i].key.character, characters[i]) << i;
    // Y, at index 4, is the one key without a mark.
    EXPECT_EQ(script->keys[i].typed_ahead, i < 4) << i;
  }
}

TEST(KeyScript, BlanksOfAnyKindSeparateTokens) {
  std::string error;
  // The run of line ends between b and c counts as one separator, and blanks at either end add no
  // key.
  auto script = parse_key_script("  a\tb\n\r\nc  ", error);
  ASSERT_TRUE(script);
  EXPECT_EQ(script->keys.size(), 3u);
  // An empty text is a valid script with no keys, not an error.
  EXPECT_TRUE(parse_key_script("", error)->keys.empty());
}

// A script written out parses back into the same keys, typed-ahead marks
// included: what a program hands on to the next one.
TEST(KeyScript, FormattedScriptParsesBackUnchanged) {
  // Each token goes in twice, plain and typed ahead, as in "<Enter> ~<Enter>"; the tilde's own row
  // gives "~ ~~".
  std::string all;
  for (const TokenCase& c : token_cases) all += std::string(c.token) + " ~" + c.token + " ";
  std::string error;
  auto script = parse_key_script(all, error);
  ASSERT_TRUE(script) << error;
  std::string text = format_key_script(*script);
  auto again = parse_key_script(text, error);
  ASSERT_TRUE(again) << text << ": " << error;
  // The keys are compared, not the texts, because a key with two spellings is written in one of
  // them. The sizes must agree before the loop indexes both scripts.
  ASSERT_EQ(again->keys.size(), script->keys.size()) << text;
  for (size_t i = 0; i < script->keys.size(); ++i) {
    EXPECT_EQ(again->keys[i].key.character, script->keys[i].key.character) << i;
    EXPECT_EQ(again->keys[i].key.scan, script->keys[i].key.scan) << i;
    EXPECT_EQ(again->keys[i].typed_ahead, script->keys[i].typed_ahead) << i;
  }
  // The text is brought to one form: a double blank becomes single, "<lt>" becomes the bare
  // character, and "<space>" takes the spelling of the key list.
  EXPECT_EQ(format_key_script(*parse_key_script("a <Enter>  ~<Esc> <lt> <space>", error)),
            "a <Enter> ~<Esc> < <Space>");
  EXPECT_EQ(format_key_script(KeyScript{}), "");
}

TEST(KeyScript, MalformedTokensAreNamed) {
  // Among them are a name with one bracket missing, a control byte, the first byte alone of a
  // two-byte UTF-8 character, and the euro sign, which code page 437 lacks.
  const char* bad[] = {"ab", "<Foo>", "<Enter", "Enter>", "<>", "~ab", "~<Nope>",
                       "<F11>", "<C-1>", "\x01", "\xC3", "\xE2\x82\xAC", "<C->"};
  for (const char* token : bad) {
    // Good keys on both sides show that one bad token fails the whole script.
    std::string script = std::string("a ") + token + " b";
    std::string error;
    EXPECT_FALSE(parse_key_script(script, error)) << token;
    // The quotes make the check exact: the error must hold the entire token, its "~" included.
    EXPECT_NE(error.find(std::string("\"") + token + "\""), std::string::npos) << error;
  }
}

}  // namespace
