// Advisory locks on whole files, between processes: a shared lock for
// reading, an exclusive one for a change. A lock belongs to the DOS handle
// (or host descriptor) it was taken through (an open file description lock)
// and ends when that handle is closed or the process ends; other handles of
// the same file, even in the same process, neither keep it nor take it
// away. Nothing is written to the file.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_files.h"

enum class FileLock { shared, exclusive };

// How long the data files' users wait for a lock before they give up.
constexpr int lock_wait_milliseconds = 5000;

// The result of an opening whose lock could not be had (DOS's "lock
// violation").
constexpr int16_t dos_lock_violation = -33;

// Who holds a lock on a file through another handle: the process number and
// its program name, or 0 and "" when that cannot be found (the holder
// belongs to another user, or the lock has gone).
struct LockHolder {
  int process = 0;
  std::string program;
};

// Takes the lock, or changes the handle's lock to `kind`, trying for up to
// `wait_milliseconds`. false when another handle held a conflicting lock all
// that time, or when the handle cannot take it (an exclusive lock needs a
// handle open for writing); a lock the handle held stays as it was.
[[nodiscard]] bool lock_file(int16_t handle, FileLock kind, int wait_milliseconds);
void unlock_file(int16_t handle);
// The same for a host descriptor, for files a tool reads and writes by
// host path.
[[nodiscard]] bool lock_descriptor(int descriptor, FileLock kind, int wait_milliseconds);

LockHolder lock_holder(int16_t handle);
LockHolder descriptor_lock_holder(int descriptor);
// "process 1234 (zeldata)", or "another process" when the holder is unknown.
std::string lock_holder_text(const LockHolder& holder);
