/*
 * Keeps the header block of the index: the roots, and the free chains and counters from which
 * blocks and data records are handed out. Each operation reads the header from the file, changes
 * it and writes it back through the journal; only the roots are also held in the KeyedFile.
 * Handing out tries the head of the free chain first and falls back on the never-used counter, and
 * freeing puts the block or record at the head, so the last one freed is the first reused. Results
 * of writes are not tested here, because a change keeps its own failure until finish_journal.
 */
#include "files/index_header.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "files/change_journal.h"
#include "platform/clock.h"
#include "platform/dos_files.h"

const uint8_t index_signature[6] = {0xF6, 0xB7, 0xDB, 0x9A, 0xC6, 0xFB};

namespace {

// The upper limit also keeps a record within the block_size buffers used below.
bool record_length_ok(int16_t length) { return length >= 1 && length <= block_size; }

// Copies exactly 8 characters, without a terminator.
void stamp(uint8_t* header, int offset, const char* text) { std::memcpy(header + offset, text, 8); }

// Block 1 is this header, so the first block to hand out is 2, while records start at 1. The zeros
// elsewhere mean no roots and empty free chains.
void build_header(uint8_t* header) {
  std::memset(header, 0, block_size);
  put_s16(header, header_next_block, 2);
  put_s16(header, header_next_record, 1);
  std::memcpy(header + header_signature, index_signature, sizeof index_signature);
  char today[stamp_text_size];
  date_stamp_text(today);
  stamp(header, header_created, today);
}

// True for a length of zero or less, which alloc_data_record relies on for records of one byte.
bool is_zero(const uint8_t* bytes, int length) {
  for (int i = 0; i < length; ++i)
    if (bytes[i]) return false;
  return true;
}

// The block after `block` on the free chain, or -1 when `block` is not a
// free block of the file.
int free_successor(const KeyedFile& file, int16_t block, int last_block) {
  // A result of 0 is the end of the chain and not a failure, so callers test for a negative
  // number.
  if (block < 2 || block > last_block) return -1;
  uint8_t bytes[block_size] = {};
  if (read_block(file.index_handle, block, bytes) < 0 || !is_zero(bytes + 2, block_size - 2)) return -1;
  return get_u16(bytes, 0);
}

}  // namespace

// The buffer is cleared first, so a short or failed read leaves zeros, which do not match the
// signature. A short read still returns true.
bool read_index_header(const KeyedFile& file, uint8_t* header) {
  std::memset(header, 0, block_size);
  return read_block(file.index_handle, 1, header) >= 0;
}

void write_index_header(KeyedFile& file, const uint8_t* header) {
  journaled_write(file, PairPart::index, 1, header);
}

// A header without the signature is replaced by a new one. The date and time are stamped and the
// block written on every call, even when nothing else changed.
int16_t load_index_header(KeyedFile& file) {
  uint8_t header[block_size];
  read_index_header(file, header);
  if (std::memcmp(header + header_signature, index_signature, sizeof index_signature) != 0) build_header(header);
  char text[stamp_text_size];
  date_stamp_text(text);
  stamp(header, 0, text);
  time_stamp_text(text);
  stamp(header, 10, text);
  write_index_header(file, header);
  for (int k = 0; k < index_count; ++k) file.roots[k] = get_u16(header, header_roots + 2 * k);
  file.header_loaded = true;
  return 1;
}

// Takes the roots without writing. A header without the signature counts as having no trees.
void read_index_roots(KeyedFile& file) {
  uint8_t header[block_size];
  read_index_header(file, header);
  bool signed_header =
      std::memcmp(header + header_signature, index_signature, sizeof index_signature) == 0;
  for (int k = 0; k < index_count; ++k)
    file.roots[k] = signed_header ? get_u16(header, header_roots + 2 * k) : 0;
  file.header_loaded = true;
}

// Sets the root in memory and in the file together, so that the two agree.
void set_index_root(KeyedFile& file, int16_t key_number, int16_t block) {
  file.roots[key_number] = block;
  uint8_t header[block_size];
  read_index_header(file, header);
  put_s16(header, header_roots + 2 * key_number, block);
  write_index_header(file, header);
}

int index_last_block(const KeyedFile& file) {
  int32_t size = dos_seek(file.index_handle, 0, DosSeek::from_end);
  if (size <= 0) return 0;
  int32_t blocks = (size + block_size - 1) / block_size;
  return blocks > max_block ? max_block : static_cast<int>(blocks);
}

// Tells whether `needed` blocks can be handed out, without taking them. Blocks found on the chain
// count first and the counter must cover the rest: for 3 blocks with 2 on the chain, a counter of
// 32767 still gives the one missing.
bool reserve_index_blocks(KeyedFile& file, int needed) {
  uint8_t header[block_size];
  if (!read_index_header(file, header)) return false;
  int last_block = index_last_block(file);
  std::vector<int16_t> chain;
  int16_t block = get_u16(header, header_free_block);
  while (static_cast<int>(chain.size()) < needed && block != 0) {
    int successor = free_successor(file, block, last_block);
    // The blocks before a damaged one still count; alloc_index_block leaves the chain at the same
    // place and goes on from the counter.
    if (successor < 0) break;
    if (std::find(chain.begin(), chain.end(), block) != chain.end()) {
      // A chain that comes back to a block would hand it out twice: drop it.
      put_s16(header, header_free_block, 0);
      write_index_header(file, header);
      chain.clear();
      break;
    }
    chain.push_back(block);
    block = static_cast<int16_t>(successor);
  }
  int16_t next = get_u16(header, header_next_block);
  int from_counter = needed - static_cast<int>(chain.size());
  return from_counter <= 0 || (next >= 2 && max_block - next + 1 >= from_counter);
}

int16_t alloc_index_block(KeyedFile& file) {
  uint8_t header[block_size];
  if (!read_index_header(file, header)) return 0;
  int16_t block = get_u16(header, header_free_block);
  int successor = block == 0 ? -1 : free_successor(file, block, index_last_block(file));
  if (successor >= 0) {
    // A block that names itself as its successor ends the chain, so it is not handed out again.
    put_s16(header, header_free_block, static_cast<int16_t>(successor == block ? 0 : successor));
  } else {
    int16_t next = get_u16(header, header_next_block);
    if (next < 2) return 0;  // counter damaged, or all 32767 blocks in use
    block = next;
    put_s16(header, header_next_block, static_cast<int16_t>(next + 1));  // 32768 reads back as negative
    // The counter is used when the chain is empty or its head is not a free block; in the second
    // case this drops the chain.
    put_s16(header, header_free_block, 0);
  }
  write_index_header(file, header);
  // The caller gets a block of zeros; on a block from the chain this also erases the successor in
  // its first word.
  uint8_t zeros[block_size] = {};
  journaled_write(file, PairPart::index, block, zeros);
  return block;
}

void free_index_block(KeyedFile& file, int16_t block) {
  uint8_t header[block_size];
  read_index_header(file, header);
  uint8_t bytes[block_size] = {};
  // The old head goes into the block and the block becomes the head: freeing 12 when the head is 9
  // leaves 9 in block 12 and 12 in the header. The zeros after the first word are what
  // free_successor asks for.
  put_s16(bytes, 0, get_u16(header, header_free_block));
  journaled_write(file, PairPart::index, block, bytes);
  put_s16(header, header_free_block, block);
  write_index_header(file, header);
}

int16_t alloc_data_record(KeyedFile& file, int16_t length) {
  uint8_t header[block_size];
  if (!record_length_ok(length) || !read_index_header(file, header)) return 0;
  int16_t record = get_u16(header, header_free_record);
  uint8_t bytes[block_size] = {};
  if (record > 0) read_data_record(file, record, bytes, length);
  int16_t successor = length >= 2 ? get_u16(bytes, 0) : 0;
  // The head of the chain is taken only if it looks free, with zeros after its first word.
  // Otherwise the chain is dropped and the counter used, so a record holding data there is not
  // overwritten.
  if (record > 0 && is_zero(bytes + 2, length - 2) && successor >= 0) {
    put_s16(header, header_free_record, successor == record ? 0 : successor);
  } else {
    record = get_u16(header, header_next_record);
    if (record < 1) return 0;  // counter damaged, or all 32767 records in use
    // A never-used record that holds data means a counter that lost track
    // (an index made anew beside a full data file): the record is not
    // handed out, so nothing is overwritten.
    read_data_record(file, record, bytes, length);
    if (!is_zero(bytes, length)) return 0;
    put_s16(header, header_next_record, static_cast<int16_t>(record + 1));
    put_s16(header, header_free_record, 0);
  }
  write_index_header(file, header);
  return record;
}

// The length must be the one the record is handed out with later, since alloc_data_record looks
// for zeros over that whole length. A record or length out of range is ignored.
void free_data_record(KeyedFile& file, int16_t record, int16_t length) {
  uint8_t header[block_size];
  if (record < 1 || !record_length_ok(length)) return;
  read_index_header(file, header);
  uint8_t bytes[block_size] = {};
  put_s16(bytes, 0, get_u16(header, header_free_record));
  write_data_record(file, record, bytes, length);
  put_s16(header, header_free_record, record);
  write_index_header(file, header);
}

// A record below 1 gives zeros, but a length out of range leaves the buffer untouched.
void read_data_record(const KeyedFile& file, int16_t record, uint8_t* buffer, int16_t length) {
  if (!record_length_ok(length)) return;
  std::memset(buffer, 0, length);
  // What the read does not bring (past the end, or an error) stays zero.
  if (record >= 1) (void)read_block(file.data_handle, record, buffer, length);
}

void write_data_record(KeyedFile& file, int16_t record, const uint8_t* buffer, int16_t length) {
  if (record >= 1 && record_length_ok(length))
    journaled_write(file, PairPart::data, record, buffer, length);
}
