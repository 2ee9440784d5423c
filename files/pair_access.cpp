#include "files/pair_access.h"

#include <algorithm>
#include <chrono>
#include <string>

#include "files/change_journal.h"
#include "files/index_header.h"
#include "files/index_search.h"
#include "platform/dos_files.h"

namespace {

constexpr unsigned new_file_permission = 0644;

// Opens one file of the pair. For an update: read and write, else a new
// file (only when no other process made it meanwhile), else read-only.
int16_t open_file(const std::string& name, PairAccess access, bool& read_only, bool& created) {
  created = false;
  if (access == PairAccess::read) {
    read_only = true;
    return dos_open(name.c_str(), DosAccess::read_only);
  }
  int16_t handle = dos_open(name.c_str(), DosAccess::read_write);
  if (handle >= 0) return handle;
  int16_t refused = handle;
  if (handle != dos_access_denied) {
    handle = dos_create_new(name.c_str(), new_file_permission);
    if (handle >= 0) {
      created = true;
      return handle;
    }
    handle = dos_open(name.c_str(), DosAccess::read_write);
    if (handle >= 0) return handle;
    if (handle == dos_file_not_found || handle == dos_path_not_found) return refused;
  }
  handle = dos_open(name.c_str(), DosAccess::read_only);
  if (handle < 0) return refused;
  read_only = true;
  return handle;
}

void open_files(KeyedFile& file, PairAccess access) {
  std::string base = file.base_name;
  bool read_only = false;
  file.data_handle = open_file(base + ".DAT", access, read_only, file.data_created);
  file.index_handle = open_file(base + ".IDX", access, read_only, file.index_created);
  file.read_only = read_only;
}

void note_holder(KeyedFile& file) {
  file.trouble = KeyedTrouble::locked;
  file.holder = lock_holder(file.index_handle);
}

bool pair_is_current(const KeyedFile& file) {
  std::string base = file.base_name;
  return dos_names_open_file((base + ".DAT").c_str(), file.data_handle) &&
         dos_names_open_file((base + ".IDX").c_str(), file.index_handle);
}

// Takes the lock of `kind` on the .IDX, waiting up to file.lock_wait. When
// a file of the pair was renamed over meanwhile (by a rebuild), the lock
// guards a file no longer in use: the pair is opened anew and locked again.
bool take_lock(KeyedFile& file, FileLock kind) {
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(file.lock_wait);
  for (;;) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (!lock_file(file.index_handle, kind, static_cast<int>(std::max<int64_t>(left, 0)))) {
      note_holder(file);
      return false;
    }
    if (pair_is_current(file)) {
      file.locked = true;
      drop_run(file.run);  // what was read ahead may have changed while the lock was let go
      return true;
    }
    PairAccess access = file.read_only ? PairAccess::read : PairAccess::update;
    close_pair(file);
    open_files(file, access);
    if (file.data_handle < 0 || file.index_handle < 0) return false;
  }
}

// Rolls back a journal left by a change cut short, under the exclusive
// lock; the pair then goes back to the shared lock. Read-only handles are
// opened again for writing for the rollback, when the files allow it.
bool settle_journal(KeyedFile& file, PairAccess access) {
  if (!journal_exists(file.base_name)) return true;
  unlock_file(file.index_handle);
  file.locked = false;
  if (file.read_only) {
    close_pair(file);
    open_files(file, PairAccess::update);
    if (file.read_only) {
      file.trouble = KeyedTrouble::journal_left;
      return false;
    }
  }
  if (!take_lock(file, FileLock::exclusive)) return false;
  if (!roll_back_journal(file)) {
    file.trouble = KeyedTrouble::journal_left;
    return false;
  }
  if (access == PairAccess::read) {
    close_pair(file);
    open_files(file, PairAccess::read);
    return take_lock(file, FileLock::shared);
  }
  return lock_file(file.index_handle, FileLock::shared, 0);
}

}  // namespace

int16_t open_pair(KeyedFile& file, PairAccess access) {
  file.trouble = KeyedTrouble::none;
  open_files(file, access);
  if (file.data_handle < 0 || file.index_handle < 0) return file.data_handle;
  if (!take_lock(file, FileLock::shared)) {
    close_pair(file);
    return file.trouble == KeyedTrouble::locked ? keyed_locked : file.data_handle;
  }
  if (!settle_journal(file, access)) {
    close_pair(file);
    return keyed_locked;
  }
  return file.data_handle;
}

void close_pair(KeyedFile& file) {
  if (file.data_handle >= 0) dos_close(file.data_handle);
  if (file.index_handle >= 0) dos_close(file.index_handle);
  file.data_handle = -1;
  file.index_handle = -1;
  file.locked = false;
  drop_run(file.run);
}

void reopen_pair(KeyedFile& file) {
  bool read_only = file.read_only;
  close_pair(file);
  if (open_pair(file, read_only ? PairAccess::read : PairAccess::update) >= 0)
    read_index_roots(file);
}

bool pair_locked(KeyedFile& file) {
  if (file.index_handle < 0) return false;
  if (file.locked) return true;
  if (!take_lock(file, FileLock::shared)) return false;
  read_index_roots(file);
  return true;
}

bool begin_change(KeyedFile& file) {
  file.trouble = KeyedTrouble::none;
  if (file.read_only || file.data_handle < 0 || file.index_handle < 0) {
    file.trouble = KeyedTrouble::read_only;
    return false;
  }
  unlock_file(file.index_handle);
  file.locked = false;
  if (!take_lock(file, FileLock::exclusive)) return false;
  if (journal_exists(file.base_name) && !roll_back_journal(file)) {
    file.trouble = KeyedTrouble::journal_left;
    // Back to the shared lock: always granted, as this handle holds the exclusive one.
    (void)lock_file(file.index_handle, FileLock::shared, 0);
    return false;
  }
  if (file.header_loaded) read_index_roots(file);
  start_journal(file);
  return true;
}

bool end_change(KeyedFile& file) {
  bool done = finish_journal(file);
  if (!done) {
    file.trouble = KeyedTrouble::change_failed;
    read_index_roots(file);
    drop_current_leaf(file);
  }
  // Back to the shared lock: always granted, as this handle holds the exclusive one.
  (void)lock_file(file.index_handle, FileLock::shared, 0);
  return done;
}
