/*
 * Tests the settings in two stages: first the reading alone, with a map in place of the
 * environment, then their effect on a started platform. Each call of platform_start sits inside
 * EXPECT_EXIT, which runs it in a child process, so changed variables and the exit itself do not
 * touch the other tests. What such a run wrote is read back by the parent from files in a test
 * folder. The last test applies settings in the test process itself and therefore resets the PC
 * before and after.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/bios.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"
#include "platform/platform_start.h"
#include "platform/screen_snapshot.h"
#include "platform/special_files_test_support.h"

namespace {

namespace fs = std::filesystem;
using Variables = std::map<std::string, std::string>;

// A name not in the map gives null, meaning not set, while an empty string in the map counts as
// set. The returned pointers point into `variables`, which outlives the call.
std::optional<Settings> read(const Variables& variables, std::string& error) {
  return read_settings(
      [&](const char* name) -> const char* {
        auto found = variables.find(name);
        return found == variables.end() ? nullptr : found->second.c_str();
      },
      error);
}

// An existing folder is no error, so the same name may be asked for twice, as "out" is below.
std::string folder(const TestFolder& temp, const char* name) {
  fs::path path = temp / name;
  fs::create_directories(path);
  return path.string();
}

TEST(Settings, NothingSetGivesTheDefaults) {
  std::string error;
  auto s = read({}, error);
  ASSERT_TRUE(s) << error;
  EXPECT_FALSE(s->clock);
  EXPECT_EQ(s->printer, "LPT1.PRN");
  EXPECT_EQ(s->drive, 'C');
  EXPECT_FALSE(s->keys);
  EXPECT_EQ(s->screen_file, "");
  for (const std::string& f : s->drive_folders) EXPECT_EQ(f, "");
}

TEST(Settings, EveryValueIsRead) {
  TestFolder temp("settings");
  // Only the folders are made here. The log file itself does not exist yet, and a name that can be
  // created is accepted.
  std::string drive_d = folder(temp, "d"), log = folder(temp, "out") + "/log.txt";
  std::string pdf = "pdf:" + folder(temp, "out") + "/report.pdf";
  std::string error;
  auto s = read({{"ZEL_CLOCK", "2026-12-22T08:30:05"},
                 {"ZEL_PRINTER", "|lp -o raw"},
                 {"ZEL_DRIVE", "d:"},
                 {"ZEL_DRIVE_D", drive_d},
                 {"ZEL_KEYS", ""},
                 {"ZEL_SCREEN_LOG", log},
                 {"ZEL_KEYS_LEFT", log + ".keys"}},
                error);
  ASSERT_TRUE(s) << error;
  ASSERT_TRUE(s->clock);
  EXPECT_EQ(s->clock->year, 2026);
  EXPECT_EQ(s->clock->day, 22);
  EXPECT_EQ(s->clock->second, 5);
  EXPECT_EQ(s->printer, "|lp -o raw");
  EXPECT_EQ(s->drive, 'D');
  // Index 3 is drive D, counted from A as 0.
  EXPECT_EQ(s->drive_folders[3], drive_d);
  ASSERT_TRUE(s->keys);  // set but empty: still a script
  EXPECT_TRUE(s->keys->keys.empty());
  EXPECT_EQ(s->screen_log, log);
  EXPECT_EQ(s->keys_left_file, log + ".keys");
  // Needs a second read, since ZEL_PRINTER holds one destination at a time. It succeeds only where
  // the printer font is installed.
  ASSERT_TRUE(s = read({{"ZEL_PRINTER", pdf}}, error)) << error;
  EXPECT_EQ(s->printer, pdf);
}

TEST(Settings, MalformedValuesAreRefusedByName) {
  // `message` is the expected start of the error. Rows that give just the setting's name check
  // that the value is refused, not how the reason is worded.
  struct Case { const char* name; std::string value; const char* message; };
  const Case cases[] = {
      {"ZEL_CLOCK", "2026-12-22 08:30:05", "ZEL_CLOCK: \"2026-12-22 08:30:05\" is not a date"},
      {"ZEL_CLOCK", "2026-02-29T08:30:05", "ZEL_CLOCK: \"2026-02-29T08:30:05\" is not a date"},
      {"ZEL_CLOCK", "2026-12-22T24:00:00", "ZEL_CLOCK:"},
      {"ZEL_CLOCK", "1979-12-31T23:59:59", "ZEL_CLOCK:"},
      {"ZEL_CLOCK", "2026-1-22T08:30:05", "ZEL_CLOCK:"},
      {"ZEL_CLOCK", "2026-12-22T08:30:05Z", "ZEL_CLOCK:"},
      {"ZEL_CLOCK", "", "ZEL_CLOCK:"},
      {"ZEL_PRINTER", "", "ZEL_PRINTER: \"\" names no printer"},
      {"ZEL_PRINTER", "| ", "ZEL_PRINTER:"},
      {"ZEL_PRINTER", "pdf:", "ZEL_PRINTER: \"pdf:\" names no PDF file"},
      {"ZEL_PRINTER", "pdf:/", "ZEL_PRINTER: \"pdf:/\" is a folder, not a file"},
      {"ZEL_PRINTER", "pdf:/no/such/folder/x.pdf",
       "ZEL_PRINTER: \"pdf:/no/such/folder/x.pdf\" cannot be written: No such file"},
      {"ZEL_PRINTER", "pdf:/sys/x.pdf", "ZEL_PRINTER: \"pdf:/sys/x.pdf\" cannot be written"},
      {"ZEL_DRIVE", "CD", "ZEL_DRIVE: \"CD\" is not a drive letter"},
      {"ZEL_DRIVE", "1", "ZEL_DRIVE:"},
      {"ZEL_DRIVE", "", "ZEL_DRIVE:"},
      {"ZEL_DRIVE_C", "/no/such/folder",
       "ZEL_DRIVE_C: \"/no/such/folder\" is not an existing folder"},
      {"ZEL_DRIVE_Z", "", "ZEL_DRIVE_Z:"},
      {"ZEL_KEYS", "a <Enter> <Entr>", "ZEL_KEYS: \"<Entr>\" is not a key"},
      {"ZEL_SCREEN", "/no/such/folder/screen.txt", "ZEL_SCREEN: \"/no/such/folder/screen.txt\""},
      {"ZEL_SCREEN_LOG", "", "ZEL_SCREEN_LOG:"},
      {"ZEL_KEYS_LEFT", "/no/such/folder/keys", "ZEL_KEYS_LEFT:"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(read({{c.name, c.value}}, error)) << c.name << "=" << c.value;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
  }
}

// A missing file also gives an empty string.
std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(PlatformStart, MalformedSettingEndsWithStatus2) {
  // The last argument is a regular expression matched against what the child writes to standard
  // error.
  EXPECT_EXIT(
      {
        setenv("ZEL_DRIVE", "CD", 1);
        platform_start();
      },
      ::testing::ExitedWithCode(2), "ZEL_DRIVE: \"CD\" is not a drive letter");
  EXPECT_EXIT(
      {
        setenv("ZEL_PRINTER", "pdf:/", 1);
        platform_start();
      },
      ::testing::ExitedWithCode(2), "ZEL_PRINTER: \"pdf:/\" is a folder, not a file");
}

TEST(PlatformStart, PdfPrinterWithoutItsFontEndsWithStatus2) {
  TestFolder temp("platform_start");
  // A fontconfig file that lists no font folders makes every font count as not installed, whatever
  // the machine has.
  std::string no_fonts = (temp / "fonts.conf").string();
  std::ofstream(no_fonts) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
  std::string printer = "pdf:" + (temp / "out.pdf").string();
  EXPECT_EXIT(
      {
        setenv("FONTCONFIG_FILE", no_fonts.c_str(), 1);
        setenv("ZEL_PRINTER", printer.c_str(), 1);
        platform_start();
      },
      ::testing::ExitedWithCode(2),
      "ZEL_PRINTER: \".*\" the font \"DejaVu Sans Mono\" is not installed \\(Debian package "
      "fonts-dejavu-core\\)");
}

// Starts headless with the script "x", puts the key read on the screen at
// the cursor, then waits for another key.
void run_out_of_keys(const std::string& screen) {
  setenv("ZEL_KEYS", "x", 1);
  setenv("ZEL_SCREEN", screen.c_str(), 1);
  platform_start();
  // The same block serves as input and output, so the character that the first call leaves in AL
  // is still there for the second.
  RegisterBlock r;
  r.ah = 0;
  bios_call(0x16, r, r);
  // CX, made of CH and CL, is the repeat count: one copy. This function leaves the attribute
  // alone, so the cell keeps the 07 that the test expects.
  r.ah = 0x0A, r.bh = 0, r.ch = 0, r.cl = 1;  // AL holds the character read
  bios_call(0x10, r, r);
  // The script's only key is gone, so this wait finds none and the process ends here with status
  // 3.
  r.ah = 0;
  bios_call(0x16, r, r);
}

TEST(PlatformStart, HeadlessRunWritesTheScreenAtTheEndOfItsKeys) {
  TestFolder temp("platform_start");
  std::string screen = (temp / "screen.txt").string();
  EXPECT_EXIT(run_out_of_keys(screen), ::testing::ExitedWithCode(3), "ZEL_KEYS: no key left");
  // Builds a full 25 by 80 page: "x" and 79 blanks, 24 blank rows, an empty line, then the
  // attributes.
  std::string expected = "x" + std::string(79, ' ') + "\n";
  for (int row = 1; row < 25; ++row) expected += std::string(80, ' ') + "\n";
  expected += "\n";
  for (int row = 0; row < 25; ++row) {
    // No blank before the first value, so a row is 80 times 2 digits plus 79 blanks, 239
    // characters.
    for (int column = 0; column < 80; ++column) expected += column ? " 07" : "07";
    expected += "\n";
  }
  EXPECT_EQ(file_text(screen), expected);
}

// Starts headless with `script`, takes `reads` keys, then ends with status 0.
void take_keys_and_exit(const std::string& script, int reads, const std::string& left) {
  setenv("ZEL_KEYS", script.c_str(), 1);
  setenv("ZEL_KEYS_LEFT", left.c_str(), 1);
  platform_start();
  for (int i = 0; i < reads; ++i) {
    RegisterBlock r;
    r.ah = 0;
    bios_call(0x16, r, r);
  }
  // std::exit runs the exit handlers and static destructors, which _exit would skip; the file of
  // remaining keys is written only at exit.
  std::exit(0);
}

TEST(PlatformStart, KeysNotTakenAreLeftForTheProgramThatStartedThisOne) {
  TestFolder temp("platform_start");
  std::string left = (temp / "left.txt").string();
  EXPECT_EXIT(take_keys_and_exit("x ~y <Enter> <F1>", 1, left), ::testing::ExitedWithCode(0), "");
  // "~y" is still in the script: it goes to the keyboard at the next keyboard operation.
  EXPECT_EQ(file_text(left), "~y <Enter> <F1>");
  // Both keys are taken, so nothing remains. The empty result also shows that the text from the
  // run before was replaced, not appended to.
  EXPECT_EXIT(take_keys_and_exit("x <Esc>", 2, left), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(file_text(left), "");
  // Keys running out leave nothing over.
  EXPECT_EXIT(take_keys_and_exit("x", 2, left), ::testing::ExitedWithCode(3), "no key left");
  EXPECT_EQ(file_text(left), "");
}

// The files the program replaces at exit refuse, before any work, what no
// file may replace; each FIFO has a reader, so a program that opened it to
// try it would not wait. A character device takes the keys in place.
TEST(PlatformStart, FifoOrSocketAsAReplacedFileEndsWithStatus2AndStaysAsItWas) {
  TestFolder temp("platform_start");
  std::string fifo = (temp / "fifo").string(), socket = (temp / "socket").string();
  ASSERT_TRUE(make_fifo(fifo));
  ASSERT_TRUE(make_socket(socket));
  // With O_NONBLOCK a FIFO opens for reading at once, even without a writer. The descriptor must
  // stay open until all cases have run.
  int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  struct Case {
    const char* name;
    std::string path;
    const char* problem;
  } cases[] = {
      {"ZEL_KEYS_LEFT", fifo, "is a FIFO \\(a named pipe\\), not a file"},
      {"ZEL_SCREEN", fifo, "is a FIFO \\(a named pipe\\), not a file"},
      {"ZEL_KEYS_LEFT", socket, "is a socket, not a file"},
      {"ZEL_SCREEN", socket, "is a socket, not a file"},
  };
  for (const Case& c : cases) {
    PathIdentity before = path_identity(c.path);
    // take_keys_and_exit sets ZEL_KEYS_LEFT itself and would overwrite a value set before it, so a
    // path for that setting goes in as its argument. ZEL_SCREEN is set separately, with a plain
    // file for the keys.
    bool left = std::string(c.name) == "ZEL_KEYS_LEFT";
    EXPECT_EXIT(
        {
          if (!left) setenv(c.name, c.path.c_str(), 1);
          take_keys_and_exit("x", 1, left ? c.path : (temp / "left.txt").string());
        },
        ::testing::ExitedWithCode(2), std::string(c.name) + ": \".*\" " + c.problem);
    // An equal kind, device and inode show that the name still leads to the same node and not to a
    // new file put in its place.
    EXPECT_EQ(path_identity(c.path), before) << c.name << "=" << c.path;
  }
  close(reader);
}

TEST(PlatformStart, CharacterDeviceAsKeysLeftIsWrittenInPlace) {
  TestFolder temp("platform_start");
  std::string device = (temp / "null").string();
  if (!make_null_device(device)) GTEST_SKIP() << "no device node can be made here";
  PathIdentity before = path_identity(device);
  // One of the two keys is left over, so there is something to write to the device.
  EXPECT_EXIT(take_keys_and_exit("x y", 1, device), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(path_identity(device), before);
  // The device is the only entry, so no temporary file was left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(temp.path()), fs::directory_iterator{}), 1);
}

TEST(PlatformStart, AppliedSettingsReachThePc) {
  // The settings are applied in this process, so the state of the PC is shared with the other
  // tests; the reset at the end clears it for them.
  test_pc_reset();
  std::string error;
  TestFolder temp("platform_start");
  std::string drive_e = folder(temp, "e");
  auto s = read({{"ZEL_CLOCK", "2001-02-03T04:05:06"}, {"ZEL_DRIVE", "E"},
                 {"ZEL_DRIVE_E", drive_e}, {"ZEL_KEYS", "q"}},
                error);
  ASSERT_TRUE(s) << error;
  apply_settings(*s, true);
  RegisterBlock r;
  // DOS function 2Ah returns the month in DH and the day in DL; the virtual clock starts on 3
  // February 2001.
  r.ah = 0x2A;
  bios_call(0x21, r, r);
  EXPECT_EQ(r.dh, 2);
  EXPECT_EQ(r.dl, 3);
  // DOS function 19h returns the current drive counted from A as 0, so E is 4.
  r.ah = 0x19;
  bios_call(0x21, r, r);
  EXPECT_EQ(r.al, 4);
  // The key comes from the script "q", which shows that the key setting reached the keyboard as
  // well.
  r.ah = 0;
  bios_call(0x16, r, r);
  EXPECT_EQ(r.al, 'q');
  test_pc_reset();
}

}  // namespace
