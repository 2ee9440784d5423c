/*
 * Checks locking between two read-write handles of one file, opened before each test and closed
 * after it. Refusals are provoked with short waits or none, so the tests stay quick. Locks still
 * held at the end of a test go when its handles are closed.
 */
#include "platform/file_locks.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

// Two handles of one file in this process: their locks meet as those of two
// processes would.
class FileLocks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(folder / "LIST.IDX") << "x";
    set_drive_folder('C', folder.path().string());
    first = dos_open("C:\\LIST.IDX", DosAccess::read_write);
    second = dos_open("C:\\LIST.IDX", DosAccess::read_write);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
  }
  void TearDown() override {
    dos_close(first);
    dos_close(second);
    clear_drive_folders();
  }
  TestFolder folder{"locks"};
  int16_t first = -1, second = -1;
};

TEST_F(FileLocks, SharedLocksMeetAndAnExclusiveOneWaitsForThemToGo) {
  ASSERT_TRUE(lock_file(first, FileLock::shared, 0));
  EXPECT_TRUE(lock_file(second, FileLock::shared, 0));
  // The failed change leaves the second handle's shared lock in place.
  EXPECT_FALSE(lock_file(second, FileLock::exclusive, 50));  // the first still reads
  unlock_file(first);
  // Only the second handle's own lock remains, and that does not conflict with its new one.
  EXPECT_TRUE(lock_file(second, FileLock::exclusive, 0));
  EXPECT_FALSE(lock_file(first, FileLock::shared, 20));
  EXPECT_TRUE(lock_file(second, FileLock::shared, 0));  // an exclusive lock turns shared at once
  EXPECT_TRUE(lock_file(first, FileLock::shared, 0));
}

TEST_F(FileLocks, ClosingAHandleEndsItsLockAndNoOtherOne) {
  ASSERT_TRUE(lock_file(first, FileLock::exclusive, 0));
  // Under traditional per-process locks, closing any descriptor of the file would drop the first
  // handle's lock as well.
  int16_t third = dos_open("C:\\LIST.IDX", DosAccess::read_only);
  dos_close(third);  // a lock of another handle stays
  EXPECT_FALSE(lock_file(second, FileLock::shared, 0));
  dos_close(first);
  // TearDown closes this again: -1 is merely refused, while the old number could by then belong to
  // another opening.
  first = -1;
  EXPECT_TRUE(lock_file(second, FileLock::exclusive, 0));
}

TEST_F(FileLocks, AnExclusiveLockNeedsAHandleThatCanWrite) {
  int16_t reader = dos_open("C:\\LIST.IDX", DosAccess::read_only);
  EXPECT_FALSE(dos_handle_writable(reader));
  EXPECT_TRUE(dos_handle_writable(first));
  EXPECT_FALSE(lock_file(reader, FileLock::exclusive, 0));
  EXPECT_TRUE(lock_file(reader, FileLock::shared, 0));
  dos_close(reader);
}

TEST_F(FileLocks, TheHolderIsNamed) {
  EXPECT_EQ(lock_holder(second).process, 0);
  EXPECT_EQ(lock_holder_text(lock_holder(second)), "another process");
  ASSERT_TRUE(lock_file(first, FileLock::shared, 0));
  EXPECT_EQ(lock_holder(first).process, 0);  // its own lock is not another's
  LockHolder holder = lock_holder(second);
  // Both handles belong to this process, so it is named as the holder itself.
  EXPECT_EQ(holder.process, getpid());
  EXPECT_FALSE(holder.program.empty());
  EXPECT_EQ(lock_holder_text(holder),
            "process " + std::to_string(getpid()) + " (" + holder.program + ")");
}

}  // namespace
