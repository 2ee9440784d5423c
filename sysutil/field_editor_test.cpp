/*
 * Drives edit_field with scripted keystrokes and checks the stored value, the key that ended the
 * editing, the beeps and the screen cells. A test turns a FieldSetup into a descriptor with
 * field_of; edit then writes the initial value into its buffer, runs the script and gathers the
 * outcome in an Edited. Tables of KeyCase go through expect_cases, while the tests of colours,
 * masks and buffers look at the screens or the descriptor themselves. The tests share the global
 * system_parameters, whose colours SetUp sets, and the refuse_allocation flag, which the replaced
 * operator new[] reads at each nothrow allocation.
 */
#include "sysutil/field_editor.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "lib/windows.h"
#include "platform/key_codes.h"
#include "sysutil/sysutil_test_support.h"

// Allocation refused on request, for the test of the failure path: the
// editor's buffers are allocated with the nothrow form of new[].
static bool refuse_allocation = false;

// This replaces the global nothrow form for the whole test program, so the flag has to stay false
// outside the failure test. The function is noexcept: an exception escaping from the ordinary form
// would terminate the program, so it is caught and turned into the null pointer that
// allocate_field_buffers checks for.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (refuse_allocation) return nullptr;
  try {
    // The memory comes from the ordinary new[], so the delete[] of the descriptors' unique_ptr
    // members releases it correctly.
    return ::operator new[](size);
  } catch (...) {
    return nullptr;
  }
}

namespace {

using namespace sysutil_support;

// Colours that tell the three states of a field apart.
constexpr uint8_t bold = 0x4F, text = 0x1E, screen = 0x07;

// An aggregate of plain values and string literals, so that the setups below can be constexpr and
// written by position. The order of the members therefore matters: a new one belongs at the end,
// or the constants shift silently wherever the types happen to agree. `size` counts the
// terminator, so the default 13 gives a field of 12 characters.
struct FieldSetup {
  char type = 'A';
  int16_t size = 13;
  int16_t required = 0;
  const char* allowed = "";
  const char* max_value = "";
  const char* min_value = "";
  const char* mask = "";
  const char* position_types = "";
  bool masked = false;
};

struct Edited {
  std::string result;
  // -1 is neither of the values edit_field returns (0 and 1), so a run in which it never returned
  // can't pass for a result.
  int16_t extended = -1;
  int16_t last_key = -1;
  int beeps = 0;
  double numeric = 0;
  Session run;
};

class FieldEditorTest : public SysutilTest {
 protected:
  // The base class is set up first, so the colours assigned here are the ones in force during the
  // test. Each pair must match the constants above as background * 16 + foreground: 4 * 16 + 15 is
  // 0x4F (bold), 1 * 16 + 14 is 0x1E (text) and 0 * 16 + 7 is 0x07 (screen).
  void SetUp() override {
    SysutilTest::SetUp();
    SystemParameters& p = system_parameters;
    p.bold_fg = 15, p.bold_bg = 4;
    p.text_fg = 14, p.text_bg = 1;
    p.screen_fg = 7, p.screen_bg = 0;
  }

  // Returns the descriptor by value; its buffers move along with it, since their unique_ptr owners
  // can't be copied. `mask` becomes a std::string of the descriptor's own, so the date mask the
  // editor fills in never reaches the shared setup.
  FieldDescriptor field_of(const FieldSetup& setup) {
    FieldDescriptor f;
    f.row = 10;
    f.column = 30;
    f.field_type = setup.type;
    f.size = setup.size;
    f.required = setup.required;
    f.allowed = setup.allowed;
    f.max_value = setup.max_value;
    f.min_value = setup.min_value;
    f.mask = setup.mask;
    f.position_types = setup.position_types;
    f.masked = setup.masked;
    f.prompt = "Enter the value.";
    // Must come after `size` is set, because the buffers are allocated with that many bytes.
    allocate_field_buffers(std::span(&f, 1));
    return f;
  }

  // For tests that look at the descriptor afterwards or use it again. The lambda writes `extended`
  // and `last_key` straight into `e` while the program runs; the session record is stored when
  // run_program returns.
  Edited edit(FieldDescriptor& f, const std::string& initial, std::string_view script,
              const std::vector<Keystroke>& extra = {}) {
    // Cuts the value to size - 1 characters and terminates it, so an initial value that is too
    // long can't overrun the buffer.
    std::snprintf(f.initial.get(), static_cast<size_t>(f.size), "%s", initial.c_str());
    Edited e;
    int before = beeps();
    e.run = run_program(
        script, [&] { return e.extended = edit_field(f, e.last_key); }, extra);
    e.result = f.result.get();
    // The difference from the count taken before the run, so the beeps of earlier cases in the
    // same test don't add up.
    e.beeps = beeps() - before;
    e.numeric = f.numeric_value;
    return e;
  }

  // Builds a new descriptor for the call, so neither a filled-in date mask nor an old result
  // carries over from one case to the next. The descriptor and its buffers are gone on return; the
  // Edited stays valid because it holds the result as a std::string copy.
  Edited edit(const FieldSetup& setup, const std::string& initial, std::string_view script,
              const std::vector<Keystroke>& extra = {}) {
    FieldDescriptor f = field_of(setup);
    return edit(f, initial, script, extra);
  }
};

// One row of a key table. `last_key` is the key as typed, not as stored: a choice field given b
// stores "B" but reports 'b'. For an extended key it is the scan code, and `extended` is 1.
struct KeyCase {
  const char* what;
  FieldSetup setup;
  const char* initial;
  const char* keys;
  const char* result;
  int16_t last_key;
  int16_t extended;
  int beeps;
};

// A free function can't reach the fixture's protected edit, so each test hands it in as a
// callable. The checks are EXPECTs, which let the remaining rows run after a failure, and `what`
// names the row that failed.
void expect_cases(const std::vector<KeyCase>& cases,
                  const std::function<Edited(const KeyCase&)>& edit) {
  for (const KeyCase& c : cases) {
    Edited e = edit(c);
    // Together with the next check this pins the moment the field ends: the editor neither asked
    // for a key beyond the script nor left one unread, so it ended exactly on the last key.
    EXPECT_FALSE(e.run.keys_ran_out) << c.what;
    EXPECT_EQ(e.run.keys_left, 0u) << c.what;
    EXPECT_EQ(e.result, c.result) << c.what;
    EXPECT_EQ(e.last_key, c.last_key) << c.what;
    EXPECT_EQ(e.extended, c.extended) << c.what;
    EXPECT_EQ(e.beeps, c.beeps) << c.what;
  }
}

constexpr FieldSetup text_field{'A', 13};
constexpr FieldSetup required_text{'A', 13, 1};
constexpr FieldSetup upper_field{'U', 7};
// Room for three characters, so X Y Z fills it and the third key ends the editing.
constexpr FieldSetup small_text{'A', 4};
// Room for four, one more than "ABC". With insert on, X gives "XABC" and fills the field; Y finds
// no room, overwrites the A and switches insert off, giving "XYBC". Backspace leaves "XBC", and Z
// then overwrites to "XZC", where insert mode would have given "XZBC".
constexpr FieldSetup roomy_text{'A', 5};
// The maximum comes before the minimum, in the order of FieldSetup's members.
constexpr FieldSetup baud{'I', 5, 0, "", "2400", "300"};
constexpr FieldSetup digits{'I', 5};
constexpr FieldSetup choice{'C', 2, 0, "ABCDEFG"};
// The mask is left empty, so the editor takes it from date_mask when editing starts.
constexpr FieldSetup date{'D', 9};
constexpr FieldSetup whole_number{'N', 8};
constexpr FieldSetup money{'M', 10};
constexpr FieldSetup code{'B', 7};
constexpr FieldSetup ticker{'T', 7};
constexpr FieldSetup any_text{'S', 7};
// The third position is the separator: the editor supplies the '-' itself, without reading a key
// or checking it against the third type letter. So a b 7 gives "AB-7" from three keys.
constexpr FieldSetup picture{'P', 5, 0, "", "", "", "XX-9", "UUII"};
// The picture begins with its separator, so the '-' is already in the text before the first key is
// read. Enter then meets the text "-", which finish turns into an empty value.
constexpr FieldSetup lead_separator{'P', 4, 0, "", "", "", "-XX", "AAA"};

// The counts for required fields follow from the check made after every key, ending or not: while
// the text is empty, anything but ESC or F1 beeps. That is why Home counts among the seven beeps,
// and why Ctrl-D on "AB" gives one beep by itself and the Enter after it a second.
TEST_F(FieldEditorTest, KeysOfTextFields) {
  const std::vector<KeyCase> cases = {
      {"typed text", text_field, "", "a b <Enter>", "ab", 13, 0, 0},
      {"upper case stored", upper_field, "", "c o m 1 <Enter>", "COM1", 13, 0, 0},
      {"overwrite at position 0 keeps the rest", text_field, "ABC", "X <Enter>", "XBC", 13, 0, 0},
      {"insert mode", text_field, "ABC", "<Ins> X <Enter>", "XABC", 13, 0, 0},
      {"insert mode switched off by a character without room", roomy_text, "ABC",
       "<Ins> X Y <Bksp> Z <Enter>", "XZC", 13, 0, 0},
      {"Ins twice is overwrite again", text_field, "ABC", "<Ins> <Ins> X <Enter>", "XBC", 13, 0, 0},
      {"Right inside the text moves", text_field, "ABC", "<Right> X <Enter>", "AXC", 13, 0, 0},
      {"Right at the end ends", text_field, "ABC", "<End> <Right>", "ABC", 77, 1, 0},
      {"Right on an empty field ends", text_field, "", "<Right>", "", 77, 1, 0},
      {"Left at position 0 ends", text_field, "ABC", "<Left>", "ABC", 75, 1, 0},
      {"Left moves back", text_field, "ABC", "<End> <Left> X <Enter>", "ABX", 13, 0, 0},
      {"Home and End", text_field, "ABC", "<End> D <Home> X <Enter>", "XBCD", 13, 0, 0},
      {"Del at the cursor", text_field, "ABC", "<Del> <Enter>", "BC", 13, 0, 0},
      {"Del at the end does nothing", text_field, "ABC", "<End> <Del> <Enter>", "ABC", 13, 0, 0},
      {"Backspace at position 0 does nothing", text_field, "ABC", "<Bksp> <Enter>", "ABC", 13, 0, 0},
      {"Backspace before the cursor", text_field, "ABC", "<End> <Bksp> <Enter>", "AB", 13, 0, 0},
      {"Ctrl-D empties", text_field, "ABC", "<End> <C-D> X <Enter>", "X", 13, 0, 0},
      {"Ctrl-K cuts to the end", text_field, "ABCDE", "<Right> <Right> <C-K> <Enter>", "AB", 13, 0, 0},
      {"trailing blanks removed", text_field, "", "A <Space> <Space> <Enter>", "A", 13, 0, 0},
      {"a blank at position 0 stays", text_field, "", "<Space> <Space> <Enter>", " ", 13, 0, 0},
      {"word right", text_field, "AB CD EF", "<C-Right> X <Enter>", "AB XD EF", 13, 0, 0},
      {"word right twice", text_field, "AB CD EF", "<C-Right> <C-Right> X <Enter>", "AB CD XF", 13, 0, 0},
      {"word right at the end ends", text_field, "AB CD", "<End> <C-Right>", "AB CD", 116, 1, 0},
      {"word left lands on the word's start", text_field, "AB CD EF", "<End> <C-Left> X <Enter>",
       "AB CD XF", 13, 0, 0},
      {"word left over blanks", text_field, "AB  CD", "<End> <Left> <Left> <C-Left> X <Enter>",
       "XB  CD", 13, 0, 0},
      {"word left at position 0 ends", upper_field, "AB", "<C-Left>", "AB", 115, 1, 0},
      {"Tab and F2 are ignored", text_field, "AB", "<Tab> <F2> <Enter>", "AB", 13, 0, 0},
      {"a filled field ends by itself", small_text, "", "X Y Z", "XYZ", 'Z', 0, 0},
      {"after the end of a full field a key it takes is dropped and ends it", small_text, "XYZ",
       "<End> W", "XYZ", 'W', 0, 0},
      {"there upper case is stored as ever, the key as typed ends", upper_field, "ABCDEF", "<End> q",
       "ABCDEF", 'q', 0, 0},
      {"there a key the field refuses beeps and editing goes on", digits, "1234", "<End> x <Enter>",
       "1234", 13, 0, 1},
      {"there a choice outside the list beeps", choice, "B", "<End> h <Esc>", "B", 27, 0, 1},
      {"'+' ends and is never typed", text_field, "A", "<End> +", "A", '+', 0, 0},
      {"Ctrl-J ends", text_field, "A", "<C-J>", "A", 10, 0, 0},
      {"ESC ends", text_field, "A", "<Esc>", "A", 27, 0, 0},
      {"required: every way out but ESC beeps", required_text, "",
       "<Enter> <Up> <Down> <PgDn> <Right> <Left> <Home> <Esc>", "", 27, 0, 7},
      {"required: F1 does not beep", required_text, "", "<F1> <Esc>", "", 27, 0, 0},
      {"required: a value lets Enter out", required_text, "", "<Enter> Q <Enter>", "Q", 13, 0, 1},
      {"required: emptied again", required_text, "AB", "<C-D> <Enter> <Esc>", "", 27, 0, 2},
  };
  expect_cases(cases, [&](const KeyCase& c) { return edit(c.setup, c.initial, c.keys); });
}

// These keys end the editing wherever the cursor stands, here at position 0 of "AB", and leave the
// value alone. Left and Right aren't listed because they end it only at the edges of the text.
TEST_F(FieldEditorTest, EndingKeys) {
  struct Case {
    const char* key;
    int16_t code;
    int16_t extended;
  };
  const Case cases[] = {
      {"<Up>", 72, 1},      {"<PgUp>", 73, 1},    {"<Down>", 80, 1},   {"<PgDn>", 81, 1},
      {"<C-End>", 117, 1},  {"<C-PgDn>", 118, 1}, {"<C-Home>", 119, 1}, {"<C-PgUp>", 132, 1},
      {"<Enter>", 13, 0},   {"<Esc>", 27, 0},     {"+", 43, 0},        {"<C-J>", 10, 0},
  };
  for (const Case& c : cases) {
    Edited e = edit(text_field, "AB", c.key);
    EXPECT_EQ(e.last_key, c.code) << c.key;
    EXPECT_EQ(e.extended, c.extended) << c.key;
    EXPECT_EQ(e.result, "AB") << c.key;
  }
  // DEL (127) has no key name: it comes as a raw keystroke.
  Edited e = edit(text_field, "AB", "", {{127, 0x0E}});
  EXPECT_EQ(e.last_key, 127);
  EXPECT_EQ(e.extended, 0);
}

// Clamping happens when the field ends, not while typing: 9600 is accepted digit by digit, fills
// the field and only then becomes 2400. Replacement at position 0 explains the pair with 9: typed
// over 1200 it leaves 9, raised to 300, while inserted before 120 it makes 9120, lowered to 2400.
TEST_F(FieldEditorTest, KeysOfNumberChoiceAndCodeFields) {
  const std::vector<KeyCase> cases = {
      {"9600 is held to the maximum", baud, "", "9 6 0 0", "2400", '0', 0, 0},
      {"100 is raised to the minimum", baud, "", "1 0 0 <Enter>", "300", 13, 0, 0},
      {"1000 is within the range", baud, "", "1 0 0 0", "1000", '0', 0, 0},
      {"the first digit replaces the value", digits, "1200", "9 <Enter>", "9", 13, 0, 0},
      {"then the range holds", baud, "1200", "9 <Enter>", "300", 13, 0, 0},
      {"the first digit in insert mode does not", baud, "120", "<Ins> 9 <Enter>", "2400", 13, 0, 0},
      {"letters refused", baud, "", "a 1 2 0 0", "1200", '0', 0, 1},
      {"Ctrl-Left is Home in a number", baud, "1234", "<End> <C-Left> 3 <Enter>", "300", 13, 0, 0},
      {"a choice upper-cased, the field of size 2 ends at once", choice, "", "b", "B", 'b', 0, 0},
      {"a choice outside the list refused", choice, "", "h <Esc>", "", 27, 0, 1},
      {"N: minus at the start", whole_number, "", "- 1 2 3 4 <Enter>", "-1234", 13, 0, 0},
      {"N: minus inside refused", whole_number, "", "1 - 2 <Enter>", "12", 13, 0, 1},
      {"N: a second minus refused", whole_number, "-12", "- <Enter>", "-12", 13, 0, 1},
      {"M: one point", money, "", "1 . 5 . 2 <Enter>", "1.52", 13, 0, 1},
      {"M: a second minus refused anywhere", money, "", "- 1 <Home> - <Enter>", "-1", 13, 0, 1},
      {"B: letters and digits only, upper case", code, "", "a - b <Space> 1 <Enter>", "AB1", 13, 0, 2},
      {"B: replaces at position 0", code, "XYZ", "q <Enter>", "Q", 13, 0, 0},
      {"T: one inner minus and one character after it", ticker, "", "a b - c d <Enter>", "AB-C", 13, 0, 1},
      {"T: no minus at position 0", ticker, "", "- a <Enter>", "A", 13, 0, 1},
      {"T: no second minus", ticker, "", "a - b - <Enter>", "A-B", 13, 0, 1},
      {"S: any text, replaced at position 0", any_text, "XYZ", "a b <Enter>", "ab", 13, 0, 0},
      {"P: the separator from the mask, types by position", picture, "", "a b 7", "AB-7", '7', 0, 0},
      {"P: a position of digits refuses letters", picture, "", "a b x 1", "AB-1", '1', 0, 1},
      {"P: a lone separator becomes empty", lead_separator, "", "<Enter>", "", 13, 0, 0},
  };
  expect_cases(cases, [&](const KeyCase& c) { return edit(c.setup, c.initial, c.keys); });
}

TEST_F(FieldEditorTest, NumbersAreClampedAndShownWithSeparators) {
  Edited e = edit(baud, "", "9 6 0 0");
  EXPECT_EQ(e.numeric, 2400);
  FieldDescriptor f = field_of(whole_number);
  e = edit(f, "", "- 1 2 3 4 5 <Enter>");
  // The stored value keeps the bare digits; the thousands separator appears only on the screen.
  // "-12,345" takes exactly the seven columns of this field of size 8.
  EXPECT_EQ(e.result, "-12345");
  EXPECT_EQ(e.numeric, -12345);
  ScreenCells s = screen_cells();
  EXPECT_EQ(text_at(s, 10, 30, 7), "-12,345");
  EXPECT_EQ(cell_attribute(s, 10, 30), text);
}

// Deleting and inserting stay within one part of the date. Inserting 1 into the day 25 pushes the
// 5 out and gives 12; inserting 3 would give 32, which is corrected to 31. Backspace doesn't
// remove a separator: from the end of 12/25/90 the first two blank the year, the third steps over
// the '/' onto the 5, and 4 replaces it. The blanks left in the year are trimmed at the end,
// giving "12/24/". A refused first digit of the day still leaves "02/", as the mask put the '/' in
// before that key was read.
TEST_F(FieldEditorTest, KeysOfDateFields) {
  const std::vector<KeyCase> cases = {
      {"six digits, the separators from the mask", date, "", "1 2 2 5 9 0", "12/25/90", '0', 0, 0},
      {"a 2026 date", date, "", "1 2 2 5 2 6", "12/25/26", '6', 0, 0},
      {"the year 00 is 2000, a leap year", date, "", "0 2 2 9 0 0", "02/29/00", '0', 0, 0},
      {"2025 is not a leap year: the day is corrected", date, "", "0 2 2 9 2 5", "02/28/25", '5', 0, 0},
      {"the 29th of 2028", date, "02/15/28", "<Right> <Right> 2 9 <Enter>", "02/29/28", 13, 0, 0},
      {"1989: the day corrected by the year's second digit", date, "", "0 2 2 9 8 9", "02/28/89", '9', 0, 0},
      {"1988 is a leap year", date, "", "0 2 2 9 8 8", "02/29/88", '8', 0, 0},
      {"29 over a February day of 1989 refused at the 9", date, "02/15/89", "<Right> <Right> 2 9 <Enter>",
       "02/25/89", 13, 0, 1},
      {"the same in 1988", date, "02/15/88", "<Right> <Right> 2 9 <Enter>", "02/29/88", 13, 0, 0},
      {"3 over the 29th of December", date, "12/29/90", "<Right> <Right> 3 <Enter>", "12/31/90", 13, 0, 0},
      {"3 over the 29th of April", date, "04/29/90", "<Right> <Right> 3 <Enter>", "04/30/90", 13, 0, 0},
      {"month 02 corrects the day's first digit only", date, "03/31/89", "<Right> 2 <Enter>", "02/21/89", 13,
       0, 0},
      {"month first digit 0 over 10 gives 01", date, "10/15/90", "0 <Enter>", "01/15/90", 13, 0, 0},
      {"month first digit 1 over 05 gives 10", date, "05/15/90", "1 <Enter>", "10/15/90", 13, 0, 0},
      {"month 04 over the 31st gives the 30th", date, "01/31/90", "<Right> 4 <Enter>", "04/30/90", 13, 0, 0},
      {"month 2 refused as a first digit", date, "", "2 <Esc>", "", 27, 0, 1},
      {"day 32 refused", date, "", "0 1 3 2 <Enter>", "01/3", 13, 0, 1},
      {"month 00 refused", date, "", "0 0 <Enter>", "0", 13, 0, 1},
      {"day 00 refused", date, "", "0 1 0 0 <Enter>", "01/0", 13, 0, 1},
      {"day 31 of a thirty-day month refused", date, "", "0 6 3 1 <Enter>", "06/3", 13, 0, 1},
      {"day 30 of February refused", date, "", "0 2 3 <Enter>", "02/", 13, 0, 1},
      {"a letter refused", date, "", "x 1 <Enter>", "1", 13, 0, 1},
      {"month 11 over the 31st gives the 30th", date, "10/31/90", "<Right> 1 <Enter>", "11/30/90", 13, 0, 0},
      {"Del moves the part's rest left", date, "12/25/90", "<Del> <Enter>", "2 /25/90", 13, 0, 0},
      {"Backspace over the year and the separator", date, "12/25/90",
       "<End> <Bksp> <Bksp> <Bksp> 4 <Enter>", "12/24/", 13, 0, 0},
      {"Ctrl-K blanks the rest of the part", date, "12/25/90", "<Right> <Right> <C-K> <Enter>", "12/  /90",
       13, 0, 0},
      {"Ctrl-K in the last part", date, "12/25/90", "<End> <Left> <Left> <C-K> <Enter>", "12/25/", 13, 0, 0},
      {"Ctrl-D, then a new date", date, "12/25/90", "<C-D> 0 1 0 2 2 6", "01/02/26", '6', 0, 0},
      {"Left steps over a separator", date, "12/25/90", "<End> <Left> <Left> <Left> 7 <Enter>", "12/27/90",
       13, 0, 0},
      {"Left to position 0, then out", date, "12/25/90", "<Right> <Right> <Left> <Left> <Left>", "12/25/90",
       75, 1, 0},
      {"insert within a part keeps the separator", date, "12/25/90", "<Right> <Right> <Ins> 1 <Enter>",
       "12/12/90", 13, 0, 0},
      {"insert checked as the date it leaves", date, "12/25/90", "<Right> <Right> <Ins> 3 <Enter>",
       "12/31/90", 13, 0, 0},
      {"a digit after the end of a full date is dropped and ends it", date, "12/25/90", "<End> 7",
       "12/25/90", '7', 0, 0},
      {"in insert mode too", date, "12/25/90", "<End> <Ins> 7", "12/25/90", '7', 0, 0},
      {"a letter there beeps", date, "12/25/90", "<End> x <Enter>", "12/25/90", 13, 0, 1},
  };
  expect_cases(cases, [&](const KeyCase& c) { return edit(c.setup, c.initial, c.keys); });
}

TEST_F(FieldEditorTest, AKeyAfterTheEndOfAFullDateWritesNothingPastTheField) {
  FieldDescriptor f = field_of(date);
  std::snprintf(f.initial.get(), static_cast<size_t>(f.size), "%s", "12/25/90");
  Edited e;
  e.run = run_program("<End> 7", [&] {
    put_text(10, 38, 7, 0, "|");  // the cell just after the field, in the screen colours
    return e.extended = edit_field(f, e.last_key);
  });
  EXPECT_EQ(e.last_key, '7');
  EXPECT_EQ(e.run.keys_left, 0u);
  // A screen is recorded for each key the editor asks for, as it stands just before that key.
  // Index 1 is therefore the screen after End and before the 7. The ASSERT stops the test before
  // the indexing below if the count is wrong.
  ASSERT_EQ(e.run.screens.size(), 2u);
  // At End the cursor stands just after the field; the 7 leaves every cell
  // as it was and ends the field, shown in the text colours.
  EXPECT_EQ(text_at(e.run.screens[1], 10, 30, 9), "12/25/90|");
  EXPECT_EQ(cell_attribute(e.run.screens[1], 10, 37), bold);
  ScreenCells after = screen_cells();
  EXPECT_EQ(text_at(after, 10, 30, 9), "12/25/90|");
  for (int column = 30; column < 38; ++column) EXPECT_EQ(cell_attribute(after, 10, column), text);
  EXPECT_EQ(cell_attribute(after, 10, 38), screen);
  EXPECT_EQ(text_at(after, 24, 0, 80), std::string(80, ' '));
  EXPECT_STREQ(f.result.get(), "12/25/90");
}

TEST_F(FieldEditorTest, DateMaskFromTheDateOrder) {
  FieldDescriptor f = field_of(date);
  Edited e = edit(f, "", "1 <Esc>");
  EXPECT_EQ(f.mask, "MM/DD/YY");
  // The mask stays with the descriptor and shows while the field is edited.
  EXPECT_EQ(text_at(e.run.screens[0], 10, 30, 8), "MM/DD/YY");
  // The typed 1 lies over the first mask character, and the rest of the picture stays visible.
  EXPECT_EQ(text_at(e.run.screens[1], 10, 30, 8), "1M/DD/YY");
  std::strcpy(date_order, "DMY-");
  // A second descriptor is needed because the editor fills in only an empty mask; `f` would go on
  // using "MM/DD/YY".
  FieldDescriptor g = field_of(date);
  edit(g, "", "<Esc>");
  EXPECT_EQ(g.mask, "DD-MM-YY");
}

TEST_F(FieldEditorTest, ScreenWhileEditingAndAfter) {
  FieldDescriptor f = field_of(text_field);
  Edited e = edit(f, "AB", "C <Enter>");
  ASSERT_EQ(e.run.screens.size(), 2u);
  const ScreenCells& s = e.run.screens[0];
  // The prompt centred on row 24 in the bold colours, the whole row blanked.
  EXPECT_EQ(text_at(s, 24, 32, 16), "Enter the value.");
  EXPECT_EQ(cell_attribute(s, 24, 0), bold);
  EXPECT_EQ(cell_attribute(s, 24, 79), bold);
  // The field's 12 columns in the bold colours, the value in them.
  EXPECT_EQ(text_at(s, 10, 30, 12), "AB          ");
  EXPECT_EQ(cell_attribute(s, 10, 30), bold);
  EXPECT_EQ(cell_attribute(s, 10, 41), bold);
  // Size 13 gives 12 columns, 30 to 41; column 42 is the first one the editor must leave alone.
  EXPECT_EQ(cell_attribute(s, 10, 42), 0x07);
  // After: the value in the text colours, row 24 blank in the screen colours.
  ScreenCells after = screen_cells();
  EXPECT_EQ(text_at(after, 10, 30, 12), "CB          ");
  EXPECT_EQ(cell_attribute(after, 10, 30), text);
  EXPECT_EQ(cell_attribute(after, 10, 41), text);
  EXPECT_EQ(text_at(after, 24, 0, 80), std::string(80, ' '));
  EXPECT_EQ(cell_attribute(after, 24, 40), screen);
}

// Masking affects the display alone: the result is the real text, upper-cased as for any U field.
// Index 2 is the screen before Enter, when the c has already been added.
TEST_F(FieldEditorTest, MaskedValuesShowAsStars) {
  FieldSetup password = upper_field;
  password.masked = true;
  FieldDescriptor f = field_of(password);
  Edited e = edit(f, "AB", "<End> c <Enter>");
  EXPECT_EQ(e.result, "ABC");
  EXPECT_EQ(text_at(e.run.screens[0], 10, 30, 6), "**    ");
  EXPECT_EQ(text_at(e.run.screens[2], 10, 30, 6), "***   ");
  EXPECT_EQ(text_at(screen_cells(), 10, 30, 6), "***   ");
  for (const ScreenCells& s : e.run.screens) EXPECT_FALSE(shows(s, "AB"));
}

TEST_F(FieldEditorTest, ReadyKeysAreDiscardedAtTheStart) {
  // The keys marked with ~ are already waiting when editing starts. The editor discards them after
  // drawing the field and before its first read, so only Z is typed.
  Edited e = edit(text_field, "", "~X ~Y Z <Enter>");
  EXPECT_EQ(e.result, "Z");
}

TEST_F(FieldEditorTest, BuffersAllocatedEmptyAndFreed) {
  FieldDescriptor fields[2];
  fields[0].size = 13;
  fields[1].size = 2;
  allocate_field_buffers(fields);
  for (FieldDescriptor& f : fields) {
    // Has to be an ASSERT, since the string comparisons below would read through a null pointer.
    ASSERT_TRUE(f.initial && f.result);
    EXPECT_STREQ(f.initial.get(), "");
    EXPECT_STREQ(f.result.get(), "");
  }
  free_field_buffers(fields);
  EXPECT_FALSE(fields[0].initial || fields[0].result || fields[1].initial || fields[1].result);
}

TEST_F(FieldEditorTest, AllocationFailureEndsTheProgramWithStatus1) {
  // In this style the child process runs the test program afresh up to this point.
  // refuse_allocation is set in the child alone, so later tests in the parent still get their
  // memory.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // Row 24 as the program left it, for the parent to see.
        std::atexit([] {
          // std::exit runs the atexit handlers, so this prints row 24 after the message is
          // written, to stderr, where EXPECT_EXIT looks for its pattern. The message has 40
          // characters, hence 20 blanks on each side, and black on white is 7 * 16 + 0, or 70 in
          // hexadecimal, at both ends of the row.
          std::fprintf(stderr, "[%s] %02X %02X\n", test_pc_row_text(24).c_str(), test_pc_attribute(24, 0),
                       test_pc_attribute(24, 79));
        });
        FieldDescriptor f;
        f.size = 13;
        refuse_allocation = true;
        allocate_field_buffers(std::span(&f, 1));
      },
      ::testing::ExitedWithCode(1),
      "\\[                    Unable to allocate memory to data field\\.                    \\] 70 70");
}

}  // namespace
