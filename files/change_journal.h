// The rollback journal of a keyed pair: before a change first overwrites a
// block of the .DAT or the .IDX, the block's old bytes go to the journal,
// which is synced before the write; when the change is complete both files
// are synced and the journal is removed. A journal found on opening belongs
// to a change cut short: rolling it back writes the old bytes back and cuts
// both files to their sizes before the change, which leaves the pair
// exactly as it was. The bytes of the pair after a change are the same as
// without the journal.
//
// The journal is the base name + ".JNL", beside the pair. Its layout, words
// low byte first (the journal is this system's own, not an exchange file):
//   header, 32 bytes:  0  8  "ZELJRNL1"
//                      8  4  size of the .DAT before the change
//                     12  4  size of the .IDX before the change
//                     16  4  checksum of bytes 0 to 15
//                     20 12  zero
//   then one entry per saved block:
//                      0  1  'D' (.DAT) or 'I' (.IDX), then 3 zero bytes
//                      4  4  byte offset of the block in its file
//                      8  2  length n (1 to 512: a block at the end of the
//                            file may be short), then 2 zero bytes
//                     12  4  checksum of entry bytes 0 to 11 and the old bytes
//                     16  n  the old bytes
// An entry cut short or with a wrong checksum ends the journal: the block it
// would have saved was not yet written.
#pragma once

#include <cstdint>
#include <string>

#include "files/keyed_file.h"

enum class PairPart { data, index };

// The journal's DOS name for the pair's base name.
std::string journal_name(const char* base_name);
bool journal_exists(const char* base_name);

// Starts a change of `file` (both handles open for writing): notes the
// sizes of both files; the journal is made at the first write.
void start_journal(KeyedFile& file);
// write_block of block n of `length` bytes to one file of the pair. Within
// a change the old bytes of the 512-byte blocks it overwrites go to the
// journal first; when they cannot, nothing is written and the change is
// marked failed. Returns the bytes written, -1 on failure; within a change
// the failure is kept by the change and finish_journal reports it, so the
// writers of a change need not test each write.
int16_t journaled_write(KeyedFile& file, PairPart part, int16_t n, const uint8_t* bytes,
                        int16_t length = block_size);
// Completes the change: syncs both files and removes the journal. A failed
// change is rolled back instead. Returns false when the change failed.
[[nodiscard]] bool finish_journal(KeyedFile& file);

// Rolls back the journal left beside the open pair (both handles open for
// writing), if any, and removes it. false when a journal is left.
[[nodiscard]] bool roll_back_journal(KeyedFile& file);

// The steps of a change that write to disk, in the order of a change that
// overwrites blocks: the journal made (with its header), its folder synced,
// then for each block overwritten first its old bytes written to the
// journal and the journal synced, then the block written; at the end both
// files of the pair synced and the journal removed.
enum class ChangeStep {
  make_journal,
  sync_folder,
  write_journal,
  sync_journal,
  write_pair,
  sync_pair,
  remove_journal
};

// For tests: called before every step of a change, so that a test can end
// the process at each of them in turn. nullptr: none.
void set_change_step_hook(void (*hook)(ChangeStep));
