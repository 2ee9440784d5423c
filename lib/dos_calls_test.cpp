/*
 * Runs the DOS calls on the test PC, reset at the start of each test, with a scratch folder where
 * files are needed, and checks the DOS error codes.
 */
#include "lib/dos_calls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "lib/help_test_support.h"
#include "platform/dos_files.h"

namespace {

using namespace help_support;

TEST(DosCallsTest, CurrentDriveLetter) {
  test_pc_reset();
  EXPECT_EQ(current_drive_letter(), 'C');
  set_current_drive('A');
  EXPECT_EQ(current_drive_letter(), 'A');
}

TEST(DosCallsTest, FindFirstTellsAMissingFolderFromAMissingFile) {
  test_pc_reset();
  ScratchFolder folder;
  std::filesystem::create_directory(folder.file("DATA"));
  std::ofstream(folder.file("DATA/IBM.DAT")) << "x";
  EXPECT_EQ(find_first_file("C:\\DATA\\IBM.DAT", ordinary_file_attributes), 0);
  EXPECT_EQ(find_first_file("C:\\DATA\\temp.x", ordinary_file_attributes), 2);
  EXPECT_EQ(find_first_file("C:\\NONE\\temp.x", ordinary_file_attributes), path_not_found_error);
  // A name in the root has a folder that exists, so the answer is 2, not 3.
  EXPECT_EQ(find_first_file("\\temp.x", ordinary_file_attributes), 2);
}

TEST(DosCallsTest, DeleteRemovesTheFileOnce) {
  test_pc_reset();
  ScratchFolder folder;
  std::ofstream(folder.file("COMM.ER")) << "line\n";
  EXPECT_EQ(delete_file("COMM.ER"), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.file("COMM.ER")));
  // The second delete finds no file, which shows that the first one removed it.
  EXPECT_EQ(delete_file("COMM.ER"), 2);
}

}  // namespace
