#include "files/keyed_file.h"

#include <cstring>
#include <string>

#include "files/index_file.h"
#include "files/index_header.h"
#include "platform/dos_files.h"

KeyedFile keyed_file;

namespace {

constexpr unsigned new_file_permission = 0644;

// Opens a file for reading and writing, or creates it as one zero block.
int16_t open_or_create(const std::string& name) {
  int16_t handle = dos_open(name.c_str(), DosAccess::read_write);
  if (handle >= 0) return handle;
  handle = dos_create(name.c_str(), new_file_permission);
  if (handle < 0) return handle;
  uint8_t zeros[block_size] = {};
  write_block(handle, 1, zeros);
  return handle;
}

void open_pair(KeyedFile& file) {
  std::string base = file.base_name;
  file.data_handle = open_or_create(base + ".DAT");
  file.index_handle = open_or_create(base + ".IDX");
}

void close_pair(KeyedFile& file) {
  if (file.data_handle >= 0) dos_close(file.data_handle);
  if (file.index_handle >= 0) dos_close(file.index_handle);
  file.data_handle = -1;
  file.index_handle = -1;
}

void reopen_pair(KeyedFile& file) {
  close_pair(file);
  open_pair(file);
}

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
  return start >= 0 && width >= 0 && start + width <= fields.length;
}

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

int16_t open_op(KeyedFile& file, const char* name) {
  close_pair(file);
  std::memset(file.base_name, 0, base_name_size);
  std::strncpy(file.base_name, name, base_name_size - 1);
  open_pair(file);
  drop_current_leaf(file);
  load_index_header(file);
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
  read_fields(file, entry.record, fields);
  return entry.record;
}

int16_t get_op(KeyedFile& file, const char* key, const Fields& fields) {
  IndexSearch search;
  if (!index_search(file, key, 0, search)) return 0;
  read_fields(file, search.record, fields);
  return 1;
}

int16_t store_op(KeyedFile& file, const char* key, const Fields& fields) {
  if (key[0] == 0) {
    reopen_pair(file);
    return 0;
  }
  int16_t record = 0;
  int16_t present = index_insert_check(file, key, 0, record);
  if (present == 0) record = alloc_data_record(file, fields.length);
  if (present < 0 || record < 1) {
    reopen_pair(file);
    return -1;
  }
  uint8_t bytes[block_size] = {};
  if (present == 1) read_data_record(file, record, bytes, fields.length);
  scatter(fields, bytes);
  write_data_record(file, record, bytes, fields.length);
  if (present == 0 && index_insert(file, key, record, 0) < 0) {
    free_data_record(file, record, fields.length);
    present = -1;
  }
  reopen_pair(file);
  return present;
}

int16_t delete_op(KeyedFile& file, const char* key, const Fields& fields) {
  int16_t record = 0;
  int16_t found = index_delete(file, key, 0, record);
  if (found == 1) free_data_record(file, record, fields.length);
  reopen_pair(file);
  return found;
}

}  // namespace

int16_t keyed_op(const char* operation, char* key, int16_t n, char* const* field_buffers,
                 const int16_t* field_bounds, const int16_t* field_map, int16_t record_length) {
  if (!operation || !key) return 0;
  char letter = operation[0];
  Fields fields{n, field_buffers, field_bounds, field_map, record_length};
  KeyedFile& file = keyed_file;
  if (letter == 'O') return open_op(file, key);
  if (letter == 'C') {
    close_pair(file);
    return 0;
  }
  if (std::strchr("FLNPGSD", letter) == nullptr || letter == 0) return 0;
  if (!file.header_loaded) load_index_header(file);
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
