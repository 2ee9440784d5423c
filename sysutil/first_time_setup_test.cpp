/*
 * Runs the whole program with a command line and scripted keys, then looks at the file it left,
 * the screens it showed and the file's permission bits. The expected default block is assembled
 * here from literal offsets, so a change of layout in the program shows up as a difference. The
 * cases cover a missing, complete, incomplete, empty and uncreatable file; the last test calls the
 * colour rule directly.
 */
#include "sysutil/first_time_setup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/dos_files.h"
#include "sysutil/sysutil_test_support.h"

namespace {

using namespace sysutil_support;

// Names which of the two default tables the expected block draws on for a range of colour words.
enum class Set { colour, black_white };

class FirstTimeSetupTest : public SysutilTest {
 protected:
  void SetUp() override {
    SysutilTest::SetUp();
    make_folder("ZEL/DATA");
  }

  // The default block stores the current day in word 148, so the comparisons hold only while the
  // program under test reads this same date.
  static int16_t today() { return date_to_day(2026, 3, 2); }

  // The default block, written out byte by byte: words 150 to 192 from
  // `low`, 194 to 208 from `high`.
  static Block expected_default(char drive, const std::string& graphics, Set low, Set high) {
    // Zero-filled first, so the bytes after each short text and the fields not set below are
    // expected to be zero.
    Block b{};
    std::string path = std::string(1, drive) + ":\\ZEL\\DATA";
    std::memcpy(b.data(), path.data(), path.size());
    std::memcpy(b.data() + 14, graphics.data(), graphics.size());
    std::memcpy(b.data() + 20, "COM1", 4);
    std::memcpy(b.data() + 24, "1200", 4);
    b[66] = 'E';
    b[67] = 'N';
    b[68] = 'N';
    put_s16(b.data(), 148, today());
    for (int i = 0; i < 30; ++i) {
      // The set is picked by word offset, not by the program's index constant: i = 21 is word 192
      // and uses `low`, i = 22 is word 194 and uses `high`.
      Set set = 150 + 2 * i <= 192 ? low : high;
      put_s16(b.data(), 150 + 2 * i, set == Set::colour ? colour_defaults[i] : black_white_defaults[i]);
    }
    put_s16(b.data(), 210, 253);
    const int16_t holidays_1990[] = {3654, 3703, 3756, 3801, 3838, 3899, 3979, 4012, 0, 0};
    for (int i = 0; i < 10; ++i) put_s16(b.data(), 212 + 2 * i, holidays_1990[i]);
    return b;
  }

  // The mask drops the file type bits. The zeroed struct makes a failed stat read as 0, which
  // matches neither 0600 nor 0644.
  unsigned permission() const {
    struct stat st {};
    stat(path("SYSPARMS.IDX").c_str(), &st);
    return st.st_mode & 0777;
  }
};

// The low and high sets differ only where the display and monitor allow colour but the adapter
// does not give plot colours, as with adapters 2, 1 and 4. Display 2 or monitor 0 turns both
// ranges black/white, even with an adapter that could show colour plots.
TEST_F(FirstTimeSetupTest, TheDefaultBlockByDisplayMonitorAndAdapter) {
  struct Case {
    int display, adapter, monitor;
    const char* graphics;
    Set low, high;
  } cases[] = {
      {3, 2, 1, "CGA", Set::colour, Set::black_white},
      {2, 3, 1, "EGA", Set::black_white, Set::black_white},
      {3, 3, 1, "EGA", Set::colour, Set::colour},
      {3, 5, 1, "VGA", Set::colour, Set::colour},
      {3, 5, 0, "VGA", Set::black_white, Set::black_white},
      {3, 1, 1, "HER", Set::colour, Set::black_white},
      {3, 4, 1, "", Set::colour, Set::black_white},
      {7, 0, 0, "", Set::black_white, Set::black_white},
  };
  for (const Case& c : cases) {
    // Each case needs a first run; otherwise the block left by the case before would be read as an
    // existing file.
    std::filesystem::remove(path("SYSPARMS.IDX"));
    // The last three numbers are display, adapter and monitor, so the first case runs "S 0 0 1 3 2
    // 1".
    std::string command = "S 0 0 1 " + std::to_string(c.display) + " " + std::to_string(c.adapter) + " " +
                          std::to_string(c.monitor);
    Session run = run_sysutil_with(command, "<Esc>");
    EXPECT_FALSE(run.keys_ran_out) << command;
    // The System Parameters form ran on the new file, in its colours.
    ASSERT_EQ(run.screens.size(), 1u) << command;
    EXPECT_TRUE(shows(run.screens[0], " System Parameters ")) << command;
    // A graphics name is padded to the three visible columns of its field, so an adapter without a
    // name must show three blanks.
    EXPECT_EQ(text_at(run.screens[0], 4, 47, 3), std::string(c.graphics) + std::string(3 - std::strlen(c.graphics), ' '))
        << command;
    EXPECT_EQ(saved_parameters(), expected_default('C', c.graphics, c.low, c.high)) << command;
    EXPECT_EQ(permission(), 0600u) << command;
  }
}

TEST_F(FirstTimeSetupTest, TheDataPathTakesTheCurrentDrive) {
  // The program has to see D as the current drive, and D has to lead to the test folder, for the
  // new file to land where saved_parameters looks.
  set_current_drive('D');
  test_pc_set_drive('D', folder_.path());
  Session run = run_sysutil_with("S 0 0 1 3 3 1", "<Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  EXPECT_EQ(saved_parameters(), expected_default('D', "EGA", Set::colour, Set::colour));
}

TEST_F(FirstTimeSetupTest, ACompleteFileIsLeftAloneAndTheFormDoesNotRun) {
  Block b = installed_block();
  // The command line's adapter 3 would give "EGA" in a default block, so "HER" surviving shows
  // that the file was not rebuilt.
  set_field(b, 2, "HER");
  save_parameters(b);
  // A newly created file would have mode 0600, so the wider mode also reveals a replacement.
  chmod(path("SYSPARMS.IDX").c_str(), 0644);
  Session run = run_sysutil_with("S 0 0 1 3 3 1", "<Esc>");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.screens.empty());
  EXPECT_EQ(saved_parameters(), b);
  EXPECT_EQ(permission(), 0644u);
  // The help viewer is left with the program's file selected.
  EXPECT_STREQ(help_file_name, "KMR.MSG");
  EXPECT_EQ(help_handle, -1);
}

TEST_F(FirstTimeSetupTest, AnIncompleteOrEmptyFileIsReplacedOwnerOnly) {
  Block incomplete = installed_block();
  set_field(incomplete, 1, "Q:\\OLD");
  // The marker alone makes this otherwise installed block incomplete; the path set above differs
  // from the default, so leftovers of the old block would show.
  put_s16(incomplete.data(), format_marker_offset, 252);
  for (const std::vector<uint8_t>& old :
       {std::vector<uint8_t>(incomplete.begin(), incomplete.end()), std::vector<uint8_t>{}}) {
    write_bytes(path("SYSPARMS.IDX"), old);
    chmod(path("SYSPARMS.IDX").c_str(), 0644);
    Session run = run_sysutil_with("S 0 0 1 3 3 1", "<Esc>");
    EXPECT_FALSE(run.keys_ran_out);
    // The count is left open and only the last screen is checked; the assertion comes first
    // because back() needs a non-empty list.
    ASSERT_FALSE(run.screens.empty());
    EXPECT_TRUE(shows(run.screens.back(), " System Parameters "));
    EXPECT_EQ(saved_parameters(), expected_default('C', "EGA", Set::colour, Set::colour));
    EXPECT_EQ(permission(), 0600u);
  }
}

// The old block is applied before it is judged incomplete, so the reminder comes from the old
// holidays and the form from the new file. Enter answers the first screen, Esc the second.
TEST_F(FirstTimeSetupTest, AnExistingFileOutOfDateShowsTheReminderFirst) {
  Block old = installed_block();
  put_s16(old.data(), holidays_offset, 0);
  put_s16(old.data(), format_marker_offset, 0);
  save_parameters(old);
  Session run = run_sysutil_with("S 0 0 1 3 3 1", "<Enter> <Esc>");
  EXPECT_FALSE(run.keys_ran_out);
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_TRUE(shows(run.screens[0], holidays_out_of_date_title));
  EXPECT_TRUE(shows(run.screens[1], " System Parameters "));
}

TEST_F(FirstTimeSetupTest, AFileThatCannotBeCreatedLeavesNothingAndShowsNothing) {
  // A directory of that name can neither be read as a parameters block nor be replaced by a file,
  // so both steps fail and the form is not reached.
  std::filesystem::create_directory(path("SYSPARMS.IDX"));
  Session run = run_sysutil_with("S 0 0 1 3 3 1", "<Esc>");
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.screens.empty());
  EXPECT_TRUE(std::filesystem::is_directory(path("SYSPARMS.IDX")));
}

// With no keys the run stops at the form's first wait. The default block is already on disk then,
// which fixes the order: create first, edit afterwards.
TEST_F(FirstTimeSetupTest, UnattendedTheFileIsCreatedBeforeTheFormWaits) {
  Session run = run_sysutil_with("S 0 0 1 3 3 1", "");
  EXPECT_TRUE(run.keys_ran_out);
  EXPECT_EQ(saved_parameters(), expected_default('C', "EGA", Set::colour, Set::colour));
}

// Indexes 21 and 22 are the two sides of the split between text and plot colours. Monitor 2 shows
// that only the value 1 counts as a colour monitor, not just any non-zero value.
TEST(DefaultColoursTest, TheColourSetRule) {
  ColourSet colours;
  choose_default_colours(3, 2, 1, colours);
  EXPECT_EQ(colours[0], colour_defaults[0]);
  EXPECT_EQ(colours[21], colour_defaults[21]);
  EXPECT_EQ(colours[22], black_white_defaults[22]);
  choose_default_colours(3, 5, 1, colours);
  EXPECT_EQ(colours[29], colour_defaults[29]);
  choose_default_colours(3, 5, 2, colours);
  EXPECT_EQ(colours[4], black_white_defaults[4]);
}

}  // namespace
