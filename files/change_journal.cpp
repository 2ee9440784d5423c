/*
 * Lets a change to a data and index file pair be undone as a whole, even after a crash. Between
 * start_journal and finish_journal, journaled_write copies the old content of each block it is
 * about to overwrite into a journal and syncs that before it touches the pair. finish_journal
 * syncs the pair and then removes the journal, or undoes the change if a step failed.
 * roll_back_journal does the same undo from a journal left on disk. The state of the running
 * change lives in file.change.
 */
#include "files/change_journal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos_files.h"

namespace {

constexpr char journal_magic[8] = {'Z', 'E', 'L', 'J', 'R', 'N', 'L', '1'};
// Magic at 0, old data size at 8, old index size at 12, checksum of these 16 bytes at 16; the rest
// is zero.
constexpr int journal_header_size = 32;
// 'D' or 'I' at 0, file offset at 4, length at 8 and 9, checksum at 12; the old bytes follow.
constexpr int entry_header_size = 16;
constexpr unsigned journal_permission = 0644;

void (*change_step_hook)(ChangeStep) = nullptr;

// Called just before the action it names, so a hook sees the files as they are without that
// action.
void step(ChangeStep what) {
  if (change_step_hook) change_step_hook(what);
}

// Low byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
void put_u32(uint8_t* bytes, int offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get_u32(const uint8_t* bytes, int offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
  return value;
}

// FNV-1a over one or two runs of bytes.
uint32_t checksum(const uint8_t* bytes, size_t length, uint32_t hash = 2166136261u) {
  // Passing the hash of one run as the start of the next gives the same result as hashing both in
  // one go; entries use this for head and content.
  for (size_t i = 0; i < length; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

// Leaves the file position at the end; the block and offset writes here seek for themselves.
int32_t file_size(int16_t handle) { return dos_seek(handle, 0, DosSeek::from_end); }

int16_t handle_of(const KeyedFile& file, PairPart part) {
  return part == PairPart::data ? file.data_handle : file.index_handle;
}

bool write_journal(int16_t handle, const uint8_t* bytes, int32_t length) {
  step(ChangeStep::write_journal);
  return dos_write(handle, bytes, static_cast<uint16_t>(length)) == length;
}

bool write_at(int16_t handle, int32_t offset, const uint8_t* bytes, int32_t length) {
  return dos_seek(handle, offset, DosSeek::from_start) == offset &&
         dos_write(handle, bytes, static_cast<uint16_t>(length)) == length;
}

bool commit(int16_t handle, ChangeStep what) {
  step(what);
  return dos_commit(handle) == 0;
}

// Makes the journal with its header; the caller syncs it with the first
// entries.
bool make_journal(KeyedFile& file) {
  std::string name = journal_name(file.base_name);
  step(ChangeStep::make_journal);
  // The handle is kept in the change even if a later step fails, so that finish_journal can close
  // and delete the file.
  file.change.journal = dos_create(name.c_str(), journal_permission);
  if (file.change.journal < 0) return false;
  uint8_t header[journal_header_size] = {};
  std::memcpy(header, journal_magic, sizeof journal_magic);
  put_u32(header, 8, static_cast<uint32_t>(file.change.data_size));
  put_u32(header, 12, static_cast<uint32_t>(file.change.index_size));
  put_u32(header, 16, checksum(header, 16));
  if (dos_write(file.change.journal, header, journal_header_size) != journal_header_size)
    return false;
  step(ChangeStep::sync_folder);
  // Syncing the folder makes the new name itself durable; without it a crash could lose the
  // journal although its content was synced.
  return dos_commit_folder(name.c_str()) == 0;
}

bool save_block(KeyedFile& file, PairPart part, int32_t block) {
  uint8_t entry[entry_header_size + block_size] = {};
  int16_t read =
      read_block(handle_of(file, part), static_cast<int16_t>(block + 1), entry + entry_header_size);
  int32_t size = part == PairPart::data ? file.change.data_size : file.change.index_size;
  // The last block may be partial: with an old size of 1300, block 2 starts at 1024 and saves 276
  // bytes.
  int32_t length = std::min<int32_t>(block_size, size - block * block_size);
  if (read < length) return false;
  entry[0] = part == PairPart::data ? 'D' : 'I';
  put_u32(entry, 4, static_cast<uint32_t>(block * block_size));
  entry[8] = static_cast<uint8_t>(length);
  entry[9] = static_cast<uint8_t>(length >> 8);
  // Covers the first 12 bytes of the head as well as the content, so a damaged offset or length is
  // noticed too.
  put_u32(entry, 12, checksum(entry + entry_header_size, length, checksum(entry, 12)));
  return write_journal(file.change.journal, entry, entry_header_size + length);
}

// Saves the blocks of [offset, offset + length) that held bytes before the
// change and are not saved yet, and syncs the journal.
bool save_old_bytes(KeyedFile& file, PairPart part, int32_t offset, int32_t length) {
  PairChange& change = file.change;
  int32_t size = part == PairPart::data ? change.data_size : change.index_size;
  std::vector<int32_t>& saved =
      part == PairPart::data ? change.saved_data_blocks : change.saved_index_blocks;
  bool made = false;
  if (change.journal < 0) {
    if (!make_journal(file)) return false;
    made = true;
  }
  bool added = false;
  // A write of 100 bytes at 1000 touches blocks 1 and 2. Bytes past the old size are not saved,
  // because undo cuts them off.
  for (int32_t block = offset / block_size; block * block_size < std::min(offset + length, size);
       ++block) {
    // A block is saved once per change: a second copy would hold already changed bytes, and undo
    // would write it back last.
    if (std::find(saved.begin(), saved.end(), block) != saved.end()) continue;
    if (!save_block(file, part, block)) return false;
    saved.push_back(block);
    added = true;
  }
  // A new journal is synced even without entries, as when the first write only appends: its header
  // holds the sizes that undo cuts back to.
  return !(made || added) || commit(change.journal, ChangeStep::sync_journal);
}

struct JournalEntry {
  PairPart part = PairPart::data;
  int32_t offset = 0;
  int32_t length = 0;
  uint8_t bytes[block_size] = {};
};

// The next whole entry of the journal, false at its end.
bool next_entry(int16_t journal, JournalEntry& entry) {
  uint8_t head[entry_header_size];
  if (dos_read(journal, head, entry_header_size) != entry_header_size) return false;
  entry.length = head[8] | head[9] << 8;
  // Checked before the content is read, since the buffer holds one block.
  if ((head[0] != 'D' && head[0] != 'I') || entry.length < 1 || entry.length > block_size)
    return false;
  if (dos_read(journal, entry.bytes, static_cast<uint16_t>(entry.length)) != entry.length)
    return false;
  if (get_u32(head, 12) != checksum(entry.bytes, entry.length, checksum(head, 12))) return false;
  entry.part = head[0] == 'D' ? PairPart::data : PairPart::index;
  entry.offset = static_cast<int32_t>(get_u32(head, 4));
  return entry.offset >= 0;
}

// Writes the journal's old bytes back and cuts both files to their sizes
// before the change. A journal without a whole header was cut short before
// the pair was first written: there is nothing to undo.
bool undo(KeyedFile& file, int16_t journal) {
  uint8_t header[journal_header_size];
  if (dos_read(journal, header, journal_header_size) != journal_header_size ||
      std::memcmp(header, journal_magic, sizeof journal_magic) != 0 ||
      get_u32(header, 16) != checksum(header, 16)) {
    return true;
  }
  JournalEntry entry;
  // Writing old bytes to fixed offsets gives the same result each time, so an undo that was
  // interrupted can be repeated from the start.
  while (next_entry(journal, entry)) {
    if (!write_at(handle_of(file, entry.part), entry.offset, entry.bytes, entry.length))
      return false;
  }
  int32_t data_size = static_cast<int32_t>(get_u32(header, 8));
  int32_t index_size = static_cast<int32_t>(get_u32(header, 12));
  return dos_set_size(file.data_handle, data_size) == 0 &&
         dos_set_size(file.index_handle, index_size) == 0 && dos_commit(file.data_handle) == 0 &&
         dos_commit(file.index_handle) == 0;
}

// Closes the journal but does not delete it, and makes the change inactive.
void end_change(KeyedFile& file) {
  if (file.change.journal >= 0) dos_close(file.change.journal);
  file.change = PairChange{};
}

}  // namespace

std::string journal_name(const char* base_name) { return std::string(base_name) + ".JNL"; }

bool journal_exists(const char* base_name) {
  int16_t journal = dos_open(journal_name(base_name).c_str(), DosAccess::read_only);
  // An error other than not found counts as existing, so a journal that cannot be opened is not
  // taken for none.
  if (journal < 0) return journal != dos_file_not_found && journal != dos_path_not_found;
  dos_close(journal);
  return true;
}

// Only notes the sizes; the journal file is made at the first write, so a change that writes
// nothing leaves no file behind.
void start_journal(KeyedFile& file) {
  file.change = PairChange{};
  file.change.active = true;
  file.change.data_size = std::max<int32_t>(file_size(file.data_handle), 0);
  file.change.index_size = std::max<int32_t>(file_size(file.index_handle), 0);
}

// Writes block or record n, counted from 1, and returns the bytes moved or -1. Outside a change it
// writes straight to the pair.
int16_t journaled_write(KeyedFile& file, PairPart part, int16_t n, const uint8_t* bytes,
                        int16_t length) {
  PairChange& change = file.change;
  int32_t offset = (static_cast<int32_t>(n) - 1) * length;
  if (n < 1 || length < 1) return -1;
  if (change.active) {
    // After one failure the rest of the change is refused; finish_journal then undoes what was
    // written.
    if (change.failed) return -1;
    if (!save_old_bytes(file, part, offset, length)) {
      change.failed = true;
      return -1;
    }
    step(ChangeStep::write_pair);
  }
  int16_t written = write_block(handle_of(file, part), n, bytes, length);
  if (written != length) change.failed = change.active;
  return written;
}

bool finish_journal(KeyedFile& file) {
  PairChange& change = file.change;
  if (!change.active) return true;
  bool failed = change.failed;
  if (change.journal >= 0) {
    // Both files must be on disk before the journal goes, because deleting it gives up the means
    // to undo.
    if (!failed && (!commit(file.data_handle, ChangeStep::sync_pair) ||
                    !commit(file.index_handle, ChangeStep::sync_pair))) {
      failed = true;
    }
    std::string name = journal_name(file.base_name);
    if (failed) {
      // The handle stands at the end after the appended entries, so it is rewound before undo
      // reads the header.
      if (dos_seek(change.journal, 0, DosSeek::from_start) != 0 || !undo(file, change.journal)) {
        // The journal stays for the next opening to roll back.
        end_change(file);
        return false;
      }
    }
    dos_close(change.journal);
    change.journal = -1;
    step(ChangeStep::remove_journal);
    // The pair is synced and whole; a journal the folder keeps is the next
    // opening's to roll back.
    (void)dos_delete(name.c_str());
  }
  end_change(file);
  // False also after a successful undo: the pair is whole, but the change was not kept.
  return !failed;
}

// Requires both files of the pair to be open. True when there was no journal or its change was
// undone and the journal removed.
bool roll_back_journal(KeyedFile& file) {
  std::string name = journal_name(file.base_name);
  int16_t journal = dos_open(name.c_str(), DosAccess::read_only);
  if (journal < 0) return !journal_exists(file.base_name);
  bool undone = undo(file, journal);
  dos_close(journal);
  // The journal is kept when undo fails, so that it can be tried again.
  if (!undone) return false;
  // The folder is synced so that the deleted journal cannot come back after a crash and undo later
  // changes.
  return dos_delete(name.c_str()) == 0 && dos_commit_folder(name.c_str()) == 0;
}

void set_change_step_hook(void (*hook)(ChangeStep)) { change_step_hook = hook; }
