// Opening a keyed pair, and the locks that keep its users apart.
//
// An open pair holds a shared lock on its .IDX file for as long as it is
// open, so no other process changes it under a reader. A change takes the
// lock exclusively: it first lets go of its shared lock (so two processes
// that both want to change the pair never wait for each other), waits up to
// file.lock_wait for the exclusive lock, rolls back a journal left behind,
// reads the roots again (another process may have changed them meanwhile),
// and when it is complete goes back to the shared lock. A journal found when
// the pair is opened is rolled back under the exclusive lock before anything
// is read.
#pragma once

#include <cstdint>

#include "files/keyed_file.h"

enum class PairAccess {
  update,  // read and write; missing files created; read-only when writing is refused
  read,    // read-only; the files are written only to roll back a journal
};

// Opens both files of file.base_name (.DAT, then .IDX), takes the shared
// lock and rolls back a journal left behind. Sets file.read_only,
// file.trouble and, for a file it created (empty, to get its zero block
// under the lock), file.data_created or file.index_created. Returns the .DAT handle: negative when
// it cannot be opened, keyed_locked when the lock could not be had or a journal is left that cannot
// be rolled back (both files are then closed).
[[nodiscard]] int16_t open_pair(KeyedFile& file, PairAccess access);
void close_pair(KeyedFile& file);
// Store and Delete end by closing both files and opening them again; the
// roots are read again once the shared lock is back.
void reopen_pair(KeyedFile& file);

// True when the pair is open and holds its lock, taking the shared lock
// again when it was lost (file.trouble locked when it cannot be had).
bool pair_locked(KeyedFile& file);

// Brackets a change. begin_change: false, with file.trouble, when the pair
// is read-only or its exclusive lock cannot be had; nothing is written then.
// end_change: false when a write of the change failed and it was rolled
// back (file.trouble change_failed).
[[nodiscard]] bool begin_change(KeyedFile& file);
[[nodiscard]] bool end_change(KeyedFile& file);
