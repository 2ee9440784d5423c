/*
 * Runs the DOS-style file calls against a real temporary folder tree: name translation, opening,
 * creating, reading, writing, seeking, closing, deleting and the first-match search. Each test
 * names files in DOS form and then checks the outcome through host paths or the returned numbers.
 * A successful open or create gives a positive handle, and failures are negative DOS codes, or -1
 * from reads and writes. The working folder and the drive map belong to the whole process, so the
 * fixture sets them before each test and puts them back afterwards.
 */
#include "platform/dos_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/folder_test_support.h"

namespace fs = std::filesystem;

namespace {

// A temporary tree with two drive folders:
//   c/ZEL/SysParms.Idx, c/ZEL/DATA/ibm.dat, c/ZEL/DATA/.hidden,
//   c/ZEL/DATA/Both.txt, c/ZEL/DATA/BOTH.TXT, c/ZEL/DATA/README, d/
// with C: and D: mapped, the current drive C and the current folder c/ZEL.
class DosFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(top / "c/ZEL/DATA");
    fs::create_directories(top / "d");
    // Lies beside c and d, so it belongs to neither mapped drive.
    fs::create_directories(top / "outside");
    // Both.txt and BOTH.TXT are separate files only on a case-sensitive file system, which the
    // lookup cases rely on.
    for (const char* name : {"c/ZEL/SysParms.Idx", "c/ZEL/DATA/ibm.dat", "c/ZEL/DATA/.hidden",
                             "c/ZEL/DATA/Both.txt", "c/ZEL/DATA/BOTH.TXT", "c/ZEL/DATA/README"})
      std::ofstream(top / name) << "x";
    // Must be read before the change below, or TearDown would have no way back.
    saved_folder = fs::current_path();
    fs::current_path(top / "c/ZEL");
    set_drive_folder('C', top / "c");
    set_drive_folder('d', top / "d");
    set_current_drive('C');
  }
  void TearDown() override {
    fs::current_path(saved_folder);
    clear_drive_folders();
    set_current_drive('C');
  }
  std::string at(const std::string& relative) const { return (top / relative).string(); }

  TestFolder folder{"dos_files"};
  // Bound from folder.path(), so folder must be declared first: members are initialised in the
  // order of their declaration.
  const fs::path& top = folder.path();
  fs::path saved_folder;
};

struct NameCase {
  const char* dos_name;
  const char* host;  // below the temporary tree; nullptr: refused
};

// A name without an exact match takes the first case-blind one in byte order: for both.txt that is
// BOTH.TXT, because 'O' (0x4F) sorts before 'o' (0x6F). Climbing above the top of a drive is
// refused at once, so C:\ZEL\..\..\c\X fails although its last steps would lead back into c.
TEST_F(DosFiles, NamesTranslateToHostPaths) {
  const NameCase cases[] = {
      {"C:\\ZEL\\DATA\\IBM.DAT", "c/ZEL/DATA/ibm.dat"},          // case-blind match
      {"c:/zel/data/Ibm.Dat", "c/ZEL/DATA/ibm.dat"},             // both separators, drive case
      {"C:\\ZEL/DATA\\\\.\\IBM.DAT", "c/ZEL/DATA/ibm.dat"},      // mixed, empty and "."
      {"C:\\ZEL\\DATA\\NEW.DAT", "c/ZEL/DATA/NEW.DAT"},          // a new file keeps its name
      {"C:\\zel\\NEWDIR\\X.DAT", "c/ZEL/NEWDIR/X.DAT"},
      {"C:\\ZEL\\DATA\\..\\SYSPARMS.IDX", "c/ZEL/SysParms.Idx"},
      {"C:\\ZEL\\DATA\\both.txt", "c/ZEL/DATA/BOTH.TXT"},        // first case-blind match
      {"C:\\ZEL\\DATA\\Both.txt", "c/ZEL/DATA/Both.txt"},        // exact match first
      {"C:\\ZEL\\DATA", "c/ZEL/DATA"},
      {"C:\\", "c"},
      {"C:\\..\\X", nullptr},                                    // never above the drive
      {"C:\\ZEL\\..\\..\\c\\X", nullptr},
      {"C:..\\..\\X", nullptr},
      {"D:\\PRN", "d/PRN"},                                      // device names are files
      {"D:\\NUL.DAT", "d/NUL.DAT"},
      {"d:CON", "d/CON"},                                        // current folder is not on D
      {"SYSPARMS.IDX", "c/ZEL/SysParms.Idx"},                    // relative to the current folder
      {"COMM.ER", "c/ZEL/COMM.ER"},
      {"DATA\\IBM.DAT", "c/ZEL/DATA/ibm.dat"},
      {"..\\X", "c/X"},
      {"..\\..\\X", nullptr},
      {"\\ZEL\\DATA\\IBM.DAT", "c/ZEL/DATA/ibm.dat"},            // from the top of drive C
      {"C:AUX", "c/ZEL/AUX"},                                    // current folder of drive C
      {"E:\\ZEL.DAT", "c/ZEL/ZEL.DAT"},                          // unmapped: the current folder
      {"E:..\\X", nullptr},
      {"", nullptr},
  };
  for (const NameCase& c : cases) {
    std::optional<std::string> path = host_path(c.dos_name);
    if (c.host) {
      // An empty optional never equals a string, so a name refused by mistake fails here without
      // being dereferenced.
      EXPECT_EQ(path, at(c.host)) << c.dos_name;
    } else {
      EXPECT_FALSE(path) << c.dos_name << " gave " << path.value_or("");
    }
  }
}

TEST_F(DosFiles, CurrentDriveGivesTheTopOfADrivelessRootedName) {
  // Drive letters are accepted in either case and reported in upper case.
  set_current_drive('d');
  EXPECT_EQ(current_drive(), 'D');
  EXPECT_EQ(host_path("\\X.DAT"), at("d/X.DAT"));
  EXPECT_EQ(host_path("X.DAT"), at("c/ZEL/X.DAT"));  // still the current folder
  // '1' is no drive letter, so the call leaves D current.
  set_current_drive('1');
  EXPECT_EQ(current_drive(), 'D');
}

TEST_F(DosFiles, CurrentFolderOutsideEveryDriveIsItsOwnTop) {
  fs::current_path(top / "outside");
  EXPECT_EQ(host_path("SYSPARMS.IDX"), at("outside/SYSPARMS.IDX"));
  // One step up would reach the tree's root, which no drive contains; the current folder itself is
  // the limit here.
  EXPECT_FALSE(host_path("..\\X"));
  EXPECT_EQ(host_path("\\ZEL\\SYSPARMS.IDX"), at("c/ZEL/SysParms.Idx"));
  // C: without a separator normally means the current folder of C. That folder is not on C now, so
  // the name starts from the top of the drive.
  EXPECT_EQ(host_path("C:ZEL\\SYSPARMS.IDX"), at("c/ZEL/SysParms.Idx"));
}

TEST_F(DosFiles, CreateWriteSeekReadClose) {
  // The host removes the mask's bits from the requested mode: 0644 with mask 022 stays 0644, while
  // a mask of 077 would leave 0600. Fixing the mask makes the check below independent of the
  // user's settings.
  mode_t saved_mask = umask(022);
  int16_t handle = dos_create("c:\\zel\\data\\New.Dat", 0644);
  umask(saved_mask);
  // DOS keeps handles 0 to 4 for its standard devices, so files start at 5.
  ASSERT_GE(handle, 5);
  struct stat info;
  ASSERT_EQ(stat(at("c/ZEL/DATA/New.Dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  const char text[] = "0123456789";
  EXPECT_EQ(dos_write(handle, text, 10), 10);
  EXPECT_EQ(dos_seek(handle, 4, DosSeek::from_start), 4);
  // Zero-filled, so the three bytes read next are already a terminated string.
  char got[8] = {};
  EXPECT_EQ(dos_read(handle, got, 3), 3);
  EXPECT_EQ(std::string(got), "456");
  // The file is 10 bytes long, and 10 - 2 = 8.
  EXPECT_EQ(dos_seek(handle, -2, DosSeek::from_end), 8);
  EXPECT_EQ(dos_read(handle, got, 8), 2);  // short at the end
  EXPECT_EQ(dos_read(handle, got, 8), 0);
  EXPECT_EQ(dos_seek(handle, 0, DosSeek::from_current), 10);
  // 10 - 20 would lie before the start of the file, so the seek is refused with a negative result.
  EXPECT_LT(dos_seek(handle, -20, DosSeek::from_current), 0);
  EXPECT_EQ(dos_close(handle), 0);
  EXPECT_EQ(dos_close(handle), dos_invalid_handle);

  handle = dos_open("C:\\ZEL\\DATA\\NEW.DAT", DosAccess::read_only);
  ASSERT_GE(handle, 5);
  EXPECT_EQ(dos_read(handle, got, 4), 4);
  EXPECT_EQ(dos_write(handle, text, 1), -1);  // opened for reading only
  EXPECT_EQ(dos_close(handle), 0);

  handle = dos_create("C:\\ZEL\\DATA\\NEW.DAT", 0644);  // empties the existing file
  // Seeking to the end returns the length, so 0 shows that the ten old bytes are gone.
  EXPECT_EQ(dos_seek(handle, 0, DosSeek::from_end), 0);
  EXPECT_EQ(dos_close(handle), 0);
  // The file is still called New.Dat; creating it under other capitals must not leave a second
  // file beside it.
  EXPECT_FALSE(fs::exists(top / "c/ZEL/DATA/NEW.DAT"));
}

// Opening one file twice gives two independent positions over shared contents, so the reader sees
// the writer's bytes at once without moving the writer.
TEST_F(DosFiles, EachHandleKeepsItsOwnPosition) {
  int16_t writer = dos_create("C:\\ZEL\\DATA\\POS.DAT", 0644);
  int16_t reader = dos_open("C:\\ZEL\\DATA\\POS.DAT", DosAccess::read_only);
  ASSERT_GE(writer, 5);
  ASSERT_GE(reader, 5);
  EXPECT_EQ(dos_write(writer, "abcdef", 6), 6);
  char got[8] = {};
  EXPECT_EQ(dos_read(reader, got, 2), 2);
  EXPECT_EQ(std::string(got, 2), "ab");
  EXPECT_EQ(dos_write(writer, "gh", 2), 2);  // goes on after "abcdef"
  // Eight bytes are asked for, but the file holds 8 and the reader stands at 2, which leaves 6.
  EXPECT_EQ(dos_read(reader, got, 8), 6);     // goes on after "ab"
  EXPECT_EQ(std::string(got, 6), "cdefgh");
  EXPECT_EQ(dos_seek(reader, 0, DosSeek::from_current), 8);
  EXPECT_EQ(dos_seek(writer, 0, DosSeek::from_current), 8);

  // A refused seek keeps the position; writing past the end leaves zeros.
  EXPECT_LT(dos_seek(writer, INT32_MAX, DosSeek::from_end), 0);
  // 8 + 2 = 10 proves that the refused seek left the writer at 8. Bytes 8 and 9 become the gap
  // before "z".
  EXPECT_EQ(dos_seek(writer, 2, DosSeek::from_current), 10);
  EXPECT_EQ(dos_write(writer, "z", 1), 1);
  EXPECT_EQ(dos_seek(reader, 6, DosSeek::from_start), 6);
  EXPECT_EQ(dos_read(reader, got, 8), 5);
  // The length is given because the text contains zero bytes, at which a plain C string would end.
  // The file is now 11 bytes long, and 11 - 6 = 5.
  EXPECT_EQ(std::string(got, 5), std::string("gh\0\0z", 5));
  EXPECT_EQ(dos_close(writer), 0);
  EXPECT_EQ(dos_close(reader), 0);
}

// Another process creates, renames and deletes files between the calls; a
// name that differs only in case from an existing file stands for it.
TEST_F(DosFiles, NamesStandForWhatTheFolderHoldsAtEachCall) {
  // Looks into the folder before the changes, so a remembered listing that is not kept up to date
  // would show in the later checks.
  EXPECT_EQ(host_path("C:\\ZEL\\DATA\\PRICES.DAT"), at("c/ZEL/DATA/PRICES.DAT"));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The temporary stream is closed, and its text written, at the end of this statement; _Exit
    // would flush nothing.
    std::ofstream(top / "c/ZEL/DATA/Prices.Dat") << "other";
    fs::rename(top / "c/ZEL/DATA/ibm.dat", top / "c/ZEL/DATA/Ibm.Old");
    fs::remove(top / "c/ZEL/DATA/README");
    // Leaves without running exit handlers or the rest of the test, which belong to the parent.
    std::_Exit(0);
  }
  int status = 0;
  // Waiting for the child guarantees that all three changes are made before the names are looked
  // up again.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(host_path("C:\\ZEL\\DATA\\PRICES.DAT"), at("c/ZEL/DATA/Prices.Dat"));
  EXPECT_EQ(dos_open("C:\\ZEL\\DATA\\IBM.DAT", DosAccess::read_only), dos_file_not_found);
  EXPECT_EQ(dos_delete("C:\\ZEL\\DATA\\README"), dos_file_not_found);

  // Created again, the existing file keeps its name.
  int16_t handle = dos_create("C:\\ZEL\\DATA\\PRICES.DAT", 0644);
  ASSERT_GE(handle, 5);
  EXPECT_EQ(dos_write(handle, "mine", 4), 4);
  EXPECT_EQ(dos_close(handle), 0);
  EXPECT_FALSE(fs::exists(top / "c/ZEL/DATA/PRICES.DAT"));
  // "other" was 5 bytes long; a size of 4 shows that creating emptied the file before "mine" was
  // written.
  EXPECT_EQ(fs::file_size(top / "c/ZEL/DATA/Prices.Dat"), 4u);
  // Existence is judged case-blind too, so Prices.Dat stands in the way of prices.dat.
  EXPECT_EQ(dos_create_new("C:\\ZEL\\DATA\\prices.dat", 0644), dos_file_exists);
  handle = dos_open("C:\\ZEL\\DATA\\IBM.OLD", DosAccess::read_write);
  EXPECT_GE(handle, 5);
  EXPECT_EQ(dos_close(handle), 0);

  EXPECT_EQ(dos_delete("C:\\ZEL\\DATA\\PRICES.DAT"), 0);
  EXPECT_FALSE(fs::exists(top / "c/ZEL/DATA/Prices.Dat"));
  // With Prices.Dat deleted nothing matches any more, and the new file takes its capitals from the
  // call.
  handle = dos_create_new("C:\\ZEL\\DATA\\PRICES.DAT", 0644);
  EXPECT_GE(handle, 5);
  EXPECT_EQ(dos_close(handle), 0);
  EXPECT_TRUE(fs::exists(top / "c/ZEL/DATA/PRICES.DAT"));
}

// A missing last part gives "file not found", while a missing or unusable folder before it gives
// "path not found". IBM.DAT\X is the second kind, since a file cannot serve as a folder. A name
// that denotes a folder is denied even for reading.
TEST_F(DosFiles, OpenErrorsAreDosCodes) {
  EXPECT_EQ(dos_open("C:\\ZEL\\DATA\\MISSING.DAT", DosAccess::read_write), dos_file_not_found);
  EXPECT_EQ(dos_open("C:\\ZEL\\NOPE\\MISSING.DAT", DosAccess::read_write), dos_path_not_found);
  EXPECT_EQ(dos_open("C:\\ZEL\\DATA\\IBM.DAT\\X", DosAccess::read_write), dos_path_not_found);
  EXPECT_EQ(dos_open("C:\\..\\X", DosAccess::read_write), dos_path_not_found);
  EXPECT_EQ(dos_open("C:\\ZEL\\DATA", DosAccess::read_only), dos_access_denied);
  EXPECT_EQ(dos_open("C:\\ZEL\\DATA\\", DosAccess::read_only), dos_access_denied);
  EXPECT_EQ(dos_create("C:\\ZEL\\NOPE\\NEW.DAT", 0644), dos_path_not_found);
  EXPECT_EQ(dos_open(nullptr, DosAccess::read_only), dos_path_not_found);
  // Root may write whatever the permission bits say, so the refusal can only be seen as another
  // user.
  if (getuid() != 0) {
    fs::permissions(top / "c/ZEL/DATA/ibm.dat", fs::perms::owner_read);
    EXPECT_EQ(dos_open("C:\\ZEL\\DATA\\IBM.DAT", DosAccess::read_write), dos_access_denied);
  }
}

TEST_F(DosFiles, HandlesOutsideTheTableAreInvalid) {
  char byte = 0;
  for (int16_t handle : {0, 1, 2, 4, 255, -1, 32767}) {
    EXPECT_EQ(dos_close(handle), dos_invalid_handle) << handle;
    // Reads and writes report a bad handle as plain -1, whereas close and seek return the DOS
    // code.
    EXPECT_EQ(dos_read(handle, &byte, 1), -1) << handle;
    EXPECT_EQ(dos_write(handle, &byte, 1), -1) << handle;
    EXPECT_EQ(dos_seek(handle, 0, DosSeek::from_start), dos_invalid_handle) << handle;
  }
}

// Every opening takes a slot of its own, even for the same file, so one name is enough to reach
// the limit.
TEST_F(DosFiles, TooManyOpenFiles) {
  std::vector<int16_t> handles;
  int16_t handle;
  while ((handle = dos_open("SYSPARMS.IDX", DosAccess::read_only)) > 0) handles.push_back(handle);
  EXPECT_EQ(handle, dos_too_many_open_files);
  EXPECT_GE(handles.size(), 1u);
  EXPECT_LE(handles.size(), 250u);
  // Frees every slot, both for the check below and for tests that run later in this process.
  for (int16_t h : handles) EXPECT_EQ(dos_close(h), 0);
  handle = dos_open("SYSPARMS.IDX", DosAccess::read_only);
  EXPECT_GT(handle, 0);  // slots are reused
  EXPECT_EQ(dos_close(handle), 0);
}

TEST_F(DosFiles, Delete) {
  EXPECT_EQ(dos_delete("C:\\ZEL\\DATA\\IBM.DAT"), 0);
  EXPECT_FALSE(fs::exists(top / "c/ZEL/DATA/ibm.dat"));
  EXPECT_EQ(dos_delete("C:\\ZEL\\DATA\\IBM.DAT"), dos_file_not_found);
  EXPECT_EQ(dos_delete("C:\\ZEL\\NOPE\\IBM.DAT"), dos_path_not_found);
  EXPECT_EQ(dos_delete("C:\\..\\IBM.DAT"), dos_path_not_found);
  // This call removes files only; a folder is denied and stays.
  EXPECT_EQ(dos_delete("C:\\ZEL\\DATA"), dos_access_denied);
  EXPECT_TRUE(fs::exists(top / "c/ZEL/DATA"));
}

// The result is 0 for a match or a positive DOS error code, unlike the negative codes of the other
// calls.
struct FindCase {
  const char* dos_name;
  uint16_t attributes;
  int16_t result;
};

// Attribute bits widen the search: 0x02 admits hidden files, here those whose names begin with a
// dot, and 0x10 admits folders. 0x27 lacks 0x10, so DAT? finds DATA only in the row with 0x10.
// Each ? stands for one character at most, so I?.DAT cannot match the three letters of ibm.
TEST_F(DosFiles, FindFirst) {
  const FindCase cases[] = {
      {"C:\\ZEL\\DATA\\IBM.DAT", 0x27, 0},
      {"C:\\ZEL\\DATA\\*.DAT", 0, 0},
      {"C:\\ZEL\\DATA\\I?M.*", 0, 0},
      {"C:\\ZEL\\DATA\\I?.DAT", 0, 2},
      {"C:\\ZEL\\DATA\\*.*", 0, 0},
      {"C:\\ZEL\\DATA\\README.*", 0, 0},   // "X.*" also matches X
      {"C:\\ZEL\\DATA\\temp.x", 0x27, 2},  // the data path probe
      {"C:\\ZEL\\NOPE\\temp.x", 0x27, 3},
      {"C:\\ZEL\\DATA\\IBM.DAT\\temp.x", 0x27, 3},
      {"C:\\..\\temp.x", 0x27, 3},
      {"C:\\ZEL\\DAT?", 0x27, 2},  // a folder only with the directory bit
      {"C:\\ZEL\\DAT?", 0x10, 0},
      {"C:\\ZEL\\DATA\\.HIDDEN", 0x00, 2},
      {"C:\\ZEL\\DATA\\.hidden", 0x02, 0},
      {"C:\\ZEL\\DATA\\", 0x27, 2},
      {"DATA\\*", 0, 0},
  };
  for (const FindCase& c : cases)
    EXPECT_EQ(dos_find_first(c.dos_name, c.attributes), c.result) << c.dos_name;
}

}  // namespace
