#include "files/keyed_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/change_journal.h"
#include "files/index_file.h"
#include "files/index_header.h"
#include "files/pair_access.h"
#include "platform/dos_files.h"

KeyedFile keyed_file;

namespace {

// Borrowed pointers that describe a record for one call. buffers and map are used from entry 1 to
// n; bounds is indexed by field number and needs one entry past the highest field, because a field
// ends where the next one starts.
struct Fields {
  int16_t n;
  char* const* buffers;
  const int16_t* bounds;
  const int16_t* map;
  int16_t length;
};

// The place of field_map[i] in the record, or false when it lies outside
// (every field does when the record length is outside 1 ... 512).
bool field_place(const Fields& fields, int i, int& start, int& width) {
  int f = fields.map[i];
  if (f < 0 || fields.length < 1 || fields.length > block_size) return false;
  start = fields.bounds[f];
  width = fields.bounds[f + 1] - start;
  // With bounds 0, 8, 20 and a map entry of 1, start is 8 and width 12, so the record must be at
  // least 20 bytes long.
  return start >= 0 && width >= 0 && start + width <= fields.length;
}

// Each buffer needs room for the field's width and a closing zero. A field without a valid place
// leaves its buffer as it was.
void gather(const Fields& fields, const uint8_t* record) {
  for (int i = 1; i <= fields.n; ++i) {
    int start, width;
    if (!field_place(fields, i, start, width)) continue;
    std::memcpy(fields.buffers[i], record + start, width);
    fields.buffers[i][width] = 0;
  }
}

void scatter(const Fields& fields, uint8_t* record) {
  for (int i = 1; i <= fields.n; ++i) {
    int start, width;
    if (!field_place(fields, i, start, width)) continue;
    // Text is cut at the field's width and may fill it with no closing zero. Shorter text is
    // padded, so nothing of an older value remains: "abc" in a field of 5 becomes three letters
    // and two zeros.
    size_t text = strnlen(fields.buffers[i], width);
    std::memcpy(record + start, fields.buffers[i], text);
    std::memset(record + start + text, 0, width - text);
  }
}

void read_fields(const KeyedFile& file, int16_t record, const Fields& fields) {
  if (record < 1 || fields.length < 1 || fields.length > block_size) return;
  uint8_t bytes[block_size];
  read_data_record(file, record, bytes, fields.length);
  gather(fields, bytes);
}

// The record of the walk's current entry through the run, with the leaf's
// records after it as the ones to read ahead.
void read_fields_ahead(KeyedFile& file, int16_t record, const Fields& fields) {
  if (record < 1 || fields.length < 1 || fields.length > block_size) return;
  int16_t next[node_max_keys];
  int count = 0;
  const int last = std::min(node_count(file.node), node_max_keys);
  for (int i = file.position + 1; i <= last; ++i) next[count++] = node_pointer(file.node, i);
  uint8_t bytes[block_size];
  read_record_ahead(file.run, file.data_handle, record, fields.length, next, count, bytes);
  gather(fields, bytes);
}

// Block 1 without the signature gets a new header, and a new pair its two
// zero blocks, as one change; an empty file of such a pair (made by an
// opening that was cut short) gets its zero block too.
bool header_needs_change(KeyedFile& file) {
  if (file.data_created || file.index_created) return true;
  uint8_t header[block_size];
  read_index_header(file, header);
  return std::memcmp(header + header_signature, index_signature, sizeof index_signature) != 0;
}

void load_header_on_open(KeyedFile& file) {
  if (file.read_only) {
    read_index_roots(file);
    return;
  }
  if (!header_needs_change(file)) {
    load_index_header(file);  // the stamp, written under the shared lock
    return;
  }
  if (!begin_change(file)) {
    read_index_roots(file);
    return;
  }
  static const uint8_t zeros[block_size] = {};
  // A distance of 0 to the end means an empty file; one that already has contents keeps its block
  // 1.
  if (dos_seek(file.data_handle, 0, DosSeek::from_end) == 0)
    journaled_write(file, PairPart::data, 1, zeros);
  if (dos_seek(file.index_handle, 0, DosSeek::from_end) == 0)
    journaled_write(file, PairPart::index, 1, zeros);
  file.data_created = file.index_created = false;
  load_index_header(file);
  // If the change does not complete, the roots are read again, so that memory does not keep those
  // of the failed change.
  if (!end_change(file)) read_index_roots(file);
}

int16_t open_op(KeyedFile& file, const char* name, PairAccess access) {
  close_pair(file);
  std::memset(file.base_name, 0, base_name_size);
  std::strncpy(file.base_name, name, base_name_size - 1);
  drop_current_leaf(file);
  int16_t opened = open_pair(file, access);
  // Without an index the roots are zeroed and the header counts as loaded, which keeps keyed_op
  // from trying to load one later.
  if (opened < 0 || file.index_handle < 0) {
    std::memset(file.roots, 0, sizeof file.roots);
    file.header_loaded = true;
    return opened;
  }
  load_header_on_open(file);
  return file.data_handle;
}

int16_t walk_op(KeyedFile& file, char letter, char* key, const Fields& fields) {
  IndexEntry entry;
  int16_t moved = letter == 'F'   ? index_first(file, 0, entry)
                  : letter == 'L' ? index_last(file, 0, entry)
                  : letter == 'N' ? index_next(file, entry)
                                  : index_previous(file, entry);
  if (!moved) return 0;
  std::strcpy(key, entry.key);
  if (file.read_ahead && (letter == 'F' || letter == 'N') && !file.change.active)
    read_fields_ahead(file, entry.record, fields);
  else
    read_fields(file, entry.record, fields);
  return entry.record;
}

// The empty root leaf a search makes on an index without a root is a
// change of its own; a read-only pair reads as empty instead.
bool make_root(KeyedFile& file) {
  if (file.roots[0] != 0) return true;
  if (file.in_changes) {
    IndexSearch search;
    index_search(file, "", 0, search);
    return file.roots[0] != 0;
  }
  if (file.read_only || !begin_change(file)) return false;
  IndexSearch search;
  index_search(file, "", 0, search);
  // A change that failed is rolled back, and the roots read back say so.
  (void)end_change(file);
  return file.roots[0] != 0;
}

int16_t get_op(KeyedFile& file, const char* key, const Fields& fields) {
  if (!make_root(file)) return 0;
  IndexSearch search;
  if (!index_search(file, key, 0, search)) return 0;
  read_fields(file, search.record, fields);
  return 1;
}

int16_t store_change(KeyedFile& file, const char* key, const Fields& fields) {
  int16_t record = 0;
  // Checking first means that a key the tree would refuse costs no data record.
  int16_t present = index_insert_check(file, key, 0, record);
  if (present == 0) record = alloc_data_record(file, fields.length);
  if (present < 0 || record < 1) return -1;
  uint8_t bytes[block_size] = {};
  // A present key keeps its record, and the old bytes are read first so that fields outside the
  // map survive. A new record starts as zeros.
  if (present == 1) read_data_record(file, record, bytes, fields.length);
  scatter(fields, bytes);
  write_data_record(file, record, bytes, fields.length);
  // The index entry is added last, once its record is written; if that fails, the record is given
  // back.
  if (present == 0 && index_insert(file, key, record, 0) < 0) {
    free_data_record(file, record, fields.length);
    present = -1;
  }
  return present;
}

// Store and Delete end by opening the pair again; why the change was not
// made stays told.
void reopen_after_change(KeyedFile& file) {
  KeyedTrouble trouble = file.trouble;
  LockHolder holder = file.holder;
  reopen_pair(file);
  // Trouble met while reopening takes precedence over the earlier one.
  if (file.trouble == KeyedTrouble::none) {
    file.trouble = trouble;
    file.holder = holder;
  }
}

int16_t store_op(KeyedFile& file, const char* key, const Fields& fields) {
  if (file.in_changes) return key[0] == 0 ? 0 : store_change(file, key, fields);
  int16_t present = -1;
  if (key[0] == 0) {
    present = 0;
  } else if (begin_change(file)) {
    present = store_change(file, key, fields);
    // A change that cannot be completed counts as not stored, whatever store_change returned.
    if (!end_change(file)) present = -1;
  }
  reopen_after_change(file);
  return present;
}

int16_t delete_change(KeyedFile& file, const char* key, const Fields& fields) {
  int16_t record = 0;
  int16_t found = index_delete(file, key, 0, record);
  // The record number is known only from the removed index entry, so results 0 and -1 leave the
  // data file alone.
  if (found == 1) free_data_record(file, record, fields.length);
  return found;
}

int16_t delete_op(KeyedFile& file, const char* key, const Fields& fields) {
  if (file.in_changes) return delete_change(file, key, fields);
  int16_t found = -1;
  if (begin_change(file)) {
    found = delete_change(file, key, fields);
    if (!end_change(file)) found = -1;
  }
  reopen_after_change(file);
  return found;
}

}  // namespace

int16_t keyed_op(const char* operation, char* key, int16_t n, char* const* field_buffers,
                 const int16_t* field_bounds, const int16_t* field_map, int16_t record_length) {
  if (!operation || !key) return 0;
  char letter = operation[0];
  Fields fields{n, field_buffers, field_bounds, field_map, record_length};
  KeyedFile& file = keyed_file;
  // Open and Close complete a change left open; a failed one is rolled back
  // and leaves keyed_file.trouble saying so.
  if ((letter == 'O' || letter == 'C') && file.in_changes) (void)keyed_end_changes();
  if (letter == 'O') return open_op(file, key, PairAccess::update);
  if (letter == 'C') {
    close_pair(file);
    return 0;
  }
  if (std::strchr("FLNPGSD", letter) == nullptr || letter == 0) return 0;
  if (!file.header_loaded) load_index_header(file);
  if (!pair_locked(file)) return letter == 'S' || letter == 'D' ? -1 : 0;
  switch (letter) {
    case 'G':
      return get_op(file, key, fields);
    case 'S':
      return store_op(file, key, fields);
    case 'D':
      return delete_op(file, key, fields);
    default:
      return walk_op(file, letter, key, fields);
  }
}

int16_t keyed_open_for_reading(const char* base_name) {
  return open_op(keyed_file, base_name, PairAccess::read);
}

void keyed_read_ahead(bool on) {
  keyed_file.read_ahead = on;
  drop_run(keyed_file.run);
}

bool keyed_begin_changes() {
  KeyedFile& file = keyed_file;
  if (file.in_changes) return true;
  if (!begin_change(file)) return false;
  file.in_changes = true;
  return true;
}

bool keyed_end_changes() {
  KeyedFile& file = keyed_file;
  if (!file.in_changes) return true;
  // Cleared even if end_change then fails, so the next Store or Delete begins a change of its own.
  file.in_changes = false;
  return end_change(file);
}
