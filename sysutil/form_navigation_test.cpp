/*
 * Checks the navigation rule against the real form table, so both the key handling and the links
 * stored in the table are covered. The two forms share one table and differ only in the ends
 * passed in: 0 to 10 for the parameters, 13 to 22 for the holidays. A last test pins the table's
 * own contents, entry by entry, because the moves rely on those positions.
 */
#include "sysutil/form_navigation.h"

#include <gtest/gtest.h>

#include "platform/key_codes.h"
#include "sysutil/form_table.h"

namespace {

// One expected step: the entry left, the key pair that ended it, and the entry edited next or
// leave_form.
struct Move {
  int16_t from;
  int16_t extended;
  int16_t key;
  int16_t to;
};

// `from` serves both as the table index and as the entry number handed to the rule, so the
// descriptor and the number cannot disagree.
void expect_moves(const FormTable& table, FormEnds ends, const std::vector<Move>& moves) {
  for (const Move& m : moves)
    EXPECT_EQ(next_form_entry(table[m.from], m.from, m.extended, m.key, ends), m.to)
        << "from " << m.from << " key " << m.key << " extended " << m.extended;
}

// Entries 11 and 12 lie beyond `last` and are reached from 10 only by Right, since Down and Enter
// leave there. From 11, PgDn goes back to 10. Entry 12 links to itself, so Enter and Down stay on
// it, and ESC is the key that leaves the form from there.
TEST(FormNavigationTest, ParametersForm) {
  FormTable table = make_form_table();
  const int16_t x = 1, o = 0;
  expect_moves(table, {0, 10},
               {
                   {0, x, up_scan, leave_form},       {0, x, down_scan, 1},
                   {0, x, left_scan, 0},               {0, x, right_scan, 1},
                   {0, o, enter_character, 1},         {0, o, 'X', 1},
                   {5, x, up_scan, 4},                 {5, x, down_scan, 6},
                   {5, x, left_scan, 4},               {5, x, home_scan, 0},
                   {5, x, page_up_scan, 0},            {5, x, end_scan, 10},
                   {5, x, page_down_scan, 10},         {5, x, f1_scan, 5},
                   {5, x, ctrl_home_scan, 5},          {5, o, escape_character, leave_form},
                   {10, x, down_scan, leave_form},     {10, o, enter_character, leave_form},
                   {10, x, right_scan, 11},            {10, x, up_scan, 9},
                   {11, o, enter_character, 12},       {11, x, down_scan, 12},
                   {11, x, right_scan, 12},            {11, x, up_scan, 10},
                   {11, x, left_scan, 10},             {11, x, home_scan, 0},
                   {11, x, page_down_scan, 10},        {12, o, enter_character, 12},
                   {12, x, down_scan, 12},             {12, x, right_scan, 12},
                   {12, x, up_scan, 11},               {12, x, left_scan, 11},
                   {12, x, end_scan, 10},              {12, o, escape_character, leave_form},
               });
}

// On entry 22 Down leaves the form while Right stays, because only Down is tested against `last`
// and the Right link points back to 22. The '0' on entry 13 stands for a character that filled the
// field and moves on like Enter.
TEST(FormNavigationTest, HolidayForm) {
  FormTable table = make_form_table();
  const int16_t x = 1, o = 0;
  expect_moves(table, {13, 22},
               {
                   {13, x, up_scan, leave_form},  {13, x, left_scan, 13},     {13, o, '0', 14},
                   {13, x, down_scan, 14},        {13, x, right_scan, 14},    {17, x, home_scan, 13},
                   {17, x, end_scan, 22},         {17, x, page_up_scan, 13},  {17, x, page_down_scan, 22},
                   {17, x, f1_scan, 17},          {22, x, down_scan, leave_form},
                   {22, o, enter_character, leave_form},                      {22, x, right_scan, 22},
                   {22, x, up_scan, 21},          {22, o, escape_character, leave_form},
               });
}

TEST(FormTableTest, ParameterAndHolidayEntries) {
  FormTable t = make_form_table();
  const int16_t rows[] = {3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16, 20, 21};
  const int16_t sizes[] = {13, 4, 4, 5, 5, 15, 7, 7, 3, 11, 2, 2, 2};
  const int16_t helps[] = {8, 4, 9, 5, 6, 10, 11, 12, 13, 14, 7, 15, 16};
  // One letter for each entry from 0 to 12, in the same order as the three arrays above; entry 4,
  // the "I", is the one whose limits are checked below.
  const char types[] = "AUUUIUUUUUCCC";
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(t[i].row, rows[i]) << i;
    EXPECT_EQ(t[i].column, 47) << i;
    EXPECT_EQ(t[i].size, sizes[i]) << i;
    EXPECT_EQ(t[i].help_number, helps[i]) << i;
    EXPECT_EQ(t[i].field_type, types[i]) << i;
    EXPECT_EQ(t[i].masked, i == 7 || i == 9) << i;
    EXPECT_EQ(t[i].required, i == 0 ? 1 : 0) << i;
  }
  EXPECT_STREQ(t[4].max_value, "2400");
  EXPECT_STREQ(t[4].min_value, "300");
  EXPECT_STREQ(t[10].allowed, "ABCDEFG");
  EXPECT_STREQ(t[11].allowed, "YNyn");
  for (int i = 13; i <= 22; ++i) {
    // The holiday form starts again at row 3, so entry 13 is on row 3 and entry 22 on row 12.
    EXPECT_EQ(t[i].row, 3 + i - 13) << i;
    EXPECT_EQ(t[i].field_type, 'D') << i;
    EXPECT_EQ(t[i].size, 9) << i;
    // The first eight dates, entries 13 to 20, share one help number; the last two have another.
    EXPECT_EQ(t[i].help_number, i < 21 ? 17 : 18) << i;
    EXPECT_TRUE(t[i].mask.empty()) << i;
  }
  EXPECT_STREQ(t[13].prompt, "Enter date the Exchanges are closed for New Year's Day.");
  EXPECT_STREQ(t[0].prompt, "Enter path where data is located.  Press F1 for Help.");
}

}  // namespace
