// Keyed record files: a .DAT file of fixed-length records and a .IDX file
// whose B+-tree maps text keys to record numbers (index_file.h owns the .IDX
// layout). One pair is open at a time; its state, `keyed_file`, is
// program-wide. keyed_op is the one entry for opening, walking, reading,
// storing and deleting records; all its index work uses key number 0.
//
// Record n (n >= 1) of length L lies at byte (n - 1) * L of the .DAT file,
// which has no header; a new .DAT file is 512 zero bytes. Field f of a record
// occupies bytes field_bounds[f] up to field_bounds[f + 1].
//
// Between processes the pair is guarded by locks on its .IDX file
// (pair_access.h): an open pair holds a shared lock, and every change (Store,
// Delete, the first root, a new header) an exclusive one, with a rollback
// journal beside the pair (change_journal.h), so that a change cut short
// leaves the pair as it was before it.
//
// This is the chief header of the keyed record files.
#pragma once

#include <cstdint>
#include <vector>

#include "files/blocks.h"
#include "files/index_node.h"
#include "files/record_run.h"
#include "platform/file_locks.h"

constexpr int index_count = 40;       // independent indexes in one .IDX file
constexpr int base_name_size = 30;    // base name: up to 29 characters
// A key buffer must hold the longest key and its terminator.
constexpr int key_buffer_size = max_key_length + 1;

// Why the last Open, Get, Store or Delete did nothing, for messages.
enum class KeyedTrouble {
  none,
  locked,         // another process held the pair's lock for the whole wait
  read_only,      // a change of a pair opened for reading only
  journal_left,   // a change cut short waits to be rolled back, and the files cannot be written
  change_failed,  // a write of the change failed; the change was rolled back
};

// A change under way: the sizes of the two files before it, the journal
// (change_journal.h) and the blocks whose old bytes it holds.
struct PairChange {
  bool active = false;
  bool failed = false;
  int16_t journal = -1;
  int32_t data_size = 0;
  int32_t index_size = 0;
  std::vector<int32_t> saved_data_blocks;
  std::vector<int32_t> saved_index_blocks;
};

struct KeyedFile {
  char base_name[base_name_size] = {};
  int16_t data_handle = -1;
  int16_t index_handle = -1;
  int16_t roots[index_count] = {};
  bool header_loaded = false;
  bool read_only = false;                            // opened for reading: nothing is written
  bool locked = false;                               // holds its lock on the .IDX
  bool data_created = false, index_created = false;  // by the last opening, still empty
  int lock_wait =
      lock_wait_milliseconds;  // for every lock on a data file: the pair's and the price files'
  KeyedTrouble trouble = KeyedTrouble::none;
  LockHolder holder;  // with `locked`: who held the lock, when known
  PairChange change;
  bool in_changes = false;  // between keyed_begin_changes and keyed_end_changes
  // The current leaf of the last descent or walk, the position in it, and the
  // search path (block and position per level from the root, index 0).
  uint8_t node[block_size] = {};
  int16_t position = 0;
  int16_t depth = 0;
  int16_t path_blocks[max_depth] = {};
  int16_t path_positions[max_depth] = {};
  bool read_ahead = false;  // keyed_read_ahead
  RecordRun run;            // with read_ahead: the data blocks read ahead
};

// The one open pair.
extern KeyedFile keyed_file;

// Runs one operation on `keyed_file`:
//   "O" open base name `key` (.DAT then .IDX, each created as 512 zero bytes
//       when missing, mode 0644; read-only when they can only be read) and
//       load and stamp the .IDX header (not when read-only) -> the .DAT
//       handle, negative when it can be neither opened nor created, or
//       keyed_locked (with keyed_file.trouble) when the pair is locked or
//       waits for a rollback it cannot have
//   "C" close both files -> 0
//   "F" "L" "N" "P" first, last, next, previous key -> its record number,
//       with the key copied into `key` and the fields gathered; 0 at the ends
//       of the index, the buffers then untouched
//   "G" get the record of `key` -> 1 found (fields gathered), 0 absent
//   "S" store the fields under `key` -> 1 key present (only the listed fields
//       rewritten), 0 added (a new zero record), -1 not stored because the
//       index or the record numbers are full, the index is damaged, the
//       key is over 228 bytes, or keyed_file.trouble says why; an empty key
//       stores nothing
//   "D" delete `key` and free its record -> 1 removed, 0 absent, -1 not done
//       (index full or damaged, or keyed_file.trouble)
// Store and Delete close both files and open them again, without loading
// the header again.
// Any other letter does nothing and returns 0. Field buffer i (i = 1 ... n)
// receives or supplies field field_map[i]; gather writes the field and a zero
// byte, so the buffer holds the field's width plus one; scatter copies the
// buffer's text up to its terminator and fills the rest of the field with
// zero bytes. Fields that do not lie within the record are skipped; a record
// length outside 1 ... 512 moves no record bytes.
// requires: `key` holds a terminated text and has room for key_buffer_size
// bytes (the walks copy keys of up to 228 bytes into it); field_map and
// field_buffers have entries 1 ... n, field_bounds every entry they name.
int16_t keyed_op(const char* operation, char* key, int16_t n, char* const* field_buffers,
                 const int16_t* field_bounds, const int16_t* field_map, int16_t record_length);

// The result of an Open that found the pair locked (DOS's "lock violation").
constexpr int16_t keyed_locked = dos_lock_violation;

// Several operations on the open pair as one change, for the tools: from
// keyed_begin_changes on the pair holds its exclusive lock, so what the
// operations read stays as they found it; Store and Delete write into one
// journal and do not close and reopen the files; keyed_end_changes completes
// the change, or rolls all of it back when a write failed (it then returns
// false; Open and Close complete it too). keyed_begin_changes returns
// false, with keyed_file.trouble, when the pair is read-only or its lock
// cannot be had.
[[nodiscard]] bool keyed_begin_changes();
[[nodiscard]] bool keyed_end_changes();

// Walks that read ahead, for a caller that reads every record of a walk
// with First and Next (the report passes): while on, the record First or
// Next reads comes from a run of data blocks read in one transfer with the
// records that follow it in the leaf (record_run.h), and gives what reading
// it alone gives. The run holds only while the pair's shared lock does and
// no change is under way, so a walk sees the file as the locks let it be
// seen. Every other operation, and every walk while it is off, reads records
// one at a time. Off until turned on; it stays as set across Open and Close.
void keyed_read_ahead(bool on);

// On while it lives, off after.
class KeyedReadAhead {
 public:
  KeyedReadAhead() { keyed_read_ahead(true); }
  ~KeyedReadAhead() { keyed_read_ahead(false); }
  KeyedReadAhead(const KeyedReadAhead&) = delete;
  KeyedReadAhead& operator=(const KeyedReadAhead&) = delete;
};

// Open as "O" does, but for reading only: the files are opened read-only
// and nothing is written, not even the opening stamp; the one write is the
// rollback of a change cut short, done when the files can be written.
[[nodiscard]] int16_t keyed_open_for_reading(const char* base_name);
