#include "sysutil/parameters_form.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sysutil/form_table.h"
#include "sysutil/sysutil_test_support.h"

namespace {

using namespace sysutil_support;

// The colour set's attributes.
constexpr uint8_t screen_colours = 0x07, border_colours = 0x02, title_colours = 0x0F;
constexpr uint8_t text_colours = 0x0F, bold_colours = 0x4F;

const char parameters_run[] = "S 0 1 1 3 3 1";

class ParametersFormTest : public SysutilTest {
 protected:
  void SetUp() override {
    SysutilTest::SetUp();
    make_folder("ZEL/DATA");
  }
  // An installation with every field filled.
  Block filled_block() {
    Block b = installed_block();
    const char* texts[] = {"C:\\ZEL\\DATA", "EGA", "HPL",   "COM2",       "2400", "5551234", "HALEID",
                           "SECRET",        "X9",  "DJPASS1234", "E",    "N",       "Y"};
    for (int k = 1; k <= 13; ++k) set_field(b, k, texts[k - 1]);
    b[120] = 0x77;  // reserved, carried by every rewrite
    return b;
  }
  // The prompt of the entry of the parameters form.
  static std::string prompt_of(int entry) { return make_form_table()[entry].prompt; }
  static std::string prompt_row(const ScreenCells& s) {
    std::string row = text_at(s, 24, 0, 80);
    size_t first = row.find_first_not_of(' '), last = row.find_last_not_of(' ');
    return first == std::string::npos ? "" : row.substr(first, last - first + 1);
  }
};

TEST_F(ParametersFormTest, ScreenAtItsRowsAndColumns) {
  save_parameters(filled_block());
  Session run = run_sysutil_with(parameters_run, "<Esc>");
  ASSERT_EQ(run.screens.size(), 1u);
  const ScreenCells& s = run.screens[0];
  // The frame of style 3, its title, the divider.
  EXPECT_EQ(cell_character(s, 1, 18), 213);
  EXPECT_EQ(cell_character(s, 1, 62), 184);
  EXPECT_EQ(cell_character(s, 18, 18), 212);
  EXPECT_EQ(cell_character(s, 18, 62), 190);
  EXPECT_EQ(cell_character(s, 10, 18), 179);
  EXPECT_EQ(cell_character(s, 10, 62), 179);
  EXPECT_EQ(cell_attribute(s, 10, 62), border_colours);
  EXPECT_EQ(text_at(s, 1, 31, 19), " System Parameters ");
  EXPECT_EQ(cell_attribute(s, 1, 31), title_colours);
  EXPECT_EQ(cell_character(s, 1, 30), 205);
  EXPECT_EQ(cell_character(s, 7, 18), 195);
  EXPECT_EQ(text_at(s, 7, 19, 43), std::string(43, '\xC4'));
  EXPECT_EQ(cell_character(s, 7, 62), 180);
  EXPECT_EQ(cell_attribute(s, 7, 40), border_colours);
  // Labels at column 20 in the screen colours, values at 47 in the text
  // colours, the passwords masked.
  struct Row {
    int row;
    const char* label;
    const char* value;
  } rows[] = {
      {4, "graphics board type", "EGA"},  {5, "printer type", "HPL"},
      {9, "communications port", "COM2"}, {10, "modem baud rate", "2400"},
      {11, "phone number", "5551234"},    {12, "Dial/Data user I.D.", "HALEID"},
      {13, "Dial/Data password", "******"}, {14, "Dial/Data charge code", "X9"},
      {15, "Dow Jones password", "**********"}, {16, "network code", "E"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(text_at(s, r.row, 20, static_cast<int>(std::strlen(r.label))), r.label) << r.row;
    EXPECT_EQ(cell_attribute(s, r.row, 20), screen_colours) << r.row;
    EXPECT_EQ(text_at(s, r.row, 47, static_cast<int>(std::strlen(r.value)) + 1), std::string(r.value) + " ")
        << r.row;
    EXPECT_EQ(cell_attribute(s, r.row, 47), text_colours) << r.row;
  }
  EXPECT_EQ(text_at(s, 3, 20, 9), "data path");
  // Rows 20 and 21 have no label; their answers are not shown until edited.
  EXPECT_EQ(text_at(s, 20, 0, 80), std::string(80, ' '));
  EXPECT_EQ(text_at(s, 21, 0, 80), std::string(80, ' '));
  // The data path being edited: 12 columns in the bold colours, the prompt.
  EXPECT_EQ(text_at(s, 3, 47, 13), "C:\\ZEL\\DATA  ");
  EXPECT_EQ(cell_attribute(s, 3, 47), bold_colours);
  EXPECT_EQ(cell_attribute(s, 3, 58), bold_colours);
  EXPECT_EQ(cell_attribute(s, 3, 59), screen_colours);
  EXPECT_EQ(prompt_row(s), prompt_of(0));
  EXPECT_EQ(cell_attribute(s, 24, 0), bold_colours);
  EXPECT_FALSE(shows(s, "SECRET"));
  EXPECT_FALSE(shows(s, "DJPASS"));
}

TEST_F(ParametersFormTest, PasswordsStayMaskedWhileEdited) {
  save_parameters(filled_block());
  Session run = run_sysutil_with(parameters_run,
                                 "<Down> <Down> <Down> <Down> <Down> <Down> <Down> <End> Z <Esc>");
  ASSERT_EQ(run.screens.size(), 10u);
  EXPECT_EQ(text_at(run.screens[7], 13, 47, 7), "****** ");
  EXPECT_EQ(cell_attribute(run.screens[7], 13, 47), bold_colours);
  for (const ScreenCells& s : run.screens) {
    EXPECT_FALSE(shows(s, "SECRET"));
    EXPECT_FALSE(shows(s, "DJPASS"));
  }
  // "SECRET" is full: the Z found no room after its end.
  EXPECT_EQ(field_of(saved_parameters(), 8), "SECRET");
  EXPECT_FALSE(shows(screen_cells(), "SECRET"));
}

TEST_F(ParametersFormTest, KeysMoveBetweenTheFieldsAndTheTwoQuestions) {
  save_parameters(filled_block());
  struct Step {
    const char* key;
    int entry;  // the entry edited while the key is read
  } steps[] = {
      {"<Down>", 0},  {"<PgDn>", 1}, {"<Right>", 10}, {"y", 11},     {"<Enter>", 12}, {"<Down>", 12},
      {"<Right>", 12}, {"<Up>", 12}, {"<Down>", 11},  {"<Left>", 12}, {"<PgUp>", 11},  {"<Up>", 0},
  };
  std::string script;
  for (const Step& s : steps) script += std::string(s.key) + " ";
  Session run = run_sysutil_with(parameters_run, script);
  EXPECT_FALSE(run.keys_ran_out);  // Up on the data path left the form
  ASSERT_EQ(run.screens.size(), std::size(steps));
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(prompt_row(run.screens[i]), prompt_of(steps[i].entry)) << "step " << i;
  Block saved = saved_parameters();
  EXPECT_EQ(field_of(saved, 12), "Y");
  EXPECT_EQ(field_of(saved, 13), "Y");
  // The answers are drawn at column 47 of rows 20 and 21 once edited.
  EXPECT_EQ(text_at(screen_cells(), 20, 47, 1), "Y");
}

TEST_F(ParametersFormTest, WaysOutOfTheForm) {
  struct Case {
    const char* keys;
    int screens;
  } cases[] = {
      {"<Esc>", 1},                        // ESC anywhere
      {"<Up>", 1},                         // Up on the data path
      {"<PgDn> <Down>", 2},                // Down on the network code
      {"<PgDn> <Enter>", 2},               // Enter on the network code
      {"<Down> <Down> <Down> <Esc>", 4},   // ESC on a later field
  };
  for (const Case& c : cases) {
    save_parameters(filled_block());
    Session run = run_sysutil_with(parameters_run, c.keys);
    EXPECT_FALSE(run.keys_ran_out) << c.keys;
    EXPECT_EQ(run.screens.size(), static_cast<size_t>(c.screens)) << c.keys;
    // Leaving always rewrites the block: the same bytes, the reserved ones too.
    EXPECT_EQ(saved_parameters(), filled_block()) << c.keys;
  }
}

TEST_F(ParametersFormTest, BlanksAreRemovedFromTheValues) {
  save_parameters(filled_block());
  make_folder("ZEL");
  Session run = run_sysutil_with(parameters_run,
                                 "<C-D> C : \\ <Space> Z E L <Enter> <Down> <Down> <Down> <Down> "
                                 "<C-D> 5 5 5 <Space> 1 2 <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  Block saved = saved_parameters();
  EXPECT_EQ(field_of(saved, 1), "C:\\ZEL");
  EXPECT_EQ(field_of(saved, 6), "55512");
}

TEST_F(ParametersFormTest, ADataPathWhoseFolderIsMissingCannotBeLeft) {
  Block b = filled_block();
  set_field(b, 1, "C:\\NONE");
  save_parameters(b);
  make_folder("EMPTY");
  // ESC, then Down, are refused with message 3 (each closed with a key);
  // an existing folder without files passes.
  Session run = run_sysutil_with(parameters_run,
                                 "<Esc> <Enter> <Down> <Enter> <C-D> C : \\ E M P T Y <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(run.keys_left, 0u);
  EXPECT_EQ(screens_showing(run, data_path_not_found_title), 2);
  EXPECT_EQ(field_of(saved_parameters(), 1), "C:\\EMPTY");
  // A path ending in a backslash is probed as it is.
  set_field(b, 1, "C:\\ZEL\\DATA\\");
  save_parameters(b);
  run = run_sysutil_with(parameters_run, "<Esc>");
  EXPECT_EQ(screens_showing(run, data_path_not_found_title), 0);
}

TEST_F(ParametersFormTest, AnEmptyDataPathFindsTheRootAndIsWritten) {
  save_parameters(filled_block());
  // The field is required: only ESC leaves it empty.
  int before = beeps();
  Session run = run_sysutil_with(parameters_run, "<C-D> <Enter> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(beeps() - before, 2);
  EXPECT_EQ(field_of(saved_parameters(), 1), "");
}

TEST_F(ParametersFormTest, ValueListsRefuseWithTheFieldsMessage) {
  // Each refused value shows the field's message (closed with Enter) and the
  // same field is edited again until a value passes.
  struct Case {
    const char* keys;
    const char* title;
    int field;
    const char* stored;
  } cases[] = {
      {"<Down> <C-D> x y z <Enter> <C-D> v g a <Esc>", " Graphics Board Type ", 2, "VGA"},
      {"<Down> <Down> <C-D> a b c <Enter> <C-D> o t h <Esc>", " Printer Type ", 3, "OTH"},
      {"<Down> <Down> <Down> <C-D> c o m 3 <Enter> <C-D> c o m 1 <Esc>", " Communications Port ", 4, "COM1"},
      // 1000 lies in the baud rate's range, but not in its list.
      {"<Down> <Down> <Down> <Down> 1 0 0 0 <Enter> 3 0 0 <Enter> <Esc>", " Modem Baud Rate ", 5, "300"},
      // The network code field takes A to G; B and D are then refused.
      {"<PgDn> b <Enter> d <Enter> h g", " Network Code ", 11, "G"},
  };
  for (const Case& c : cases) {
    save_parameters(filled_block());
    Session run = run_sysutil_with(parameters_run, c.keys);
    EXPECT_FALSE(run.keys_ran_out) << c.title;
    EXPECT_EQ(run.keys_left, 0u) << c.title;
    EXPECT_EQ(screens_showing(run, c.title), c.field == 11 ? 2 : 1) << c.title;
    EXPECT_EQ(field_of(saved_parameters(), c.field), c.stored) << c.title;
  }
  // ESC does not leave a refused value either.
  save_parameters(filled_block());
  Session run = run_sysutil_with(parameters_run, "<PgDn> b <Enter> <Esc> <Enter> <C-D> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(screens_showing(run, " Network Code "), 2);
  EXPECT_EQ(field_of(saved_parameters(), 11), "");
}

TEST_F(ParametersFormTest, ALongStoredDataPathLeftAsShownIsKeptWhole) {
  Block b = filled_block();
  set_field(b, 1, "C:\\ZEL\\DATA\\XY");  // 14 characters, the form shows 12
  save_parameters(b);
  make_folder("ZEL/DATA/XY");
  Session run = run_sysutil_with(parameters_run, "<Down> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(text_at(run.screens[0], 3, 47, 12), "C:\\ZEL\\DATA\\");
  EXPECT_EQ(field_of(saved_parameters(), 1), "C:\\ZEL\\DATA\\XY");
  // A path the user changes is the 12 characters typed.
  run = run_sysutil_with(parameters_run, "<End> <Bksp> <Esc>");
  EXPECT_EQ(field_of(saved_parameters(), 1), "C:\\ZEL\\DATA");
}

TEST_F(ParametersFormTest, WithoutAParametersFileTheFieldsStartEmptyAndNothingIsSaved) {
  Session run = run_sysutil_with(parameters_run, "<Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(text_at(run.screens.at(0), 4, 47, 10), std::string(10, ' '));
  EXPECT_FALSE(std::filesystem::exists(path("SYSPARMS.IDX")));
}

TEST_F(ParametersFormTest, TheLoadedSettingsFollowTheForm) {
  save_parameters(filled_block());
  run_sysutil_with(parameters_run, "<Down> <Down> <Down> <C-D> c o m 1 <Esc>");
  EXPECT_STREQ(system_parameters.comm_port, "COM1");
  EXPECT_EQ(system_parameters.port_index, 0);
  EXPECT_STREQ(system_parameters.data_path, "C:\\ZEL\\DATA\\");
  EXPECT_STREQ(help_file_name, "KMR.MSG");
}

}  // namespace
