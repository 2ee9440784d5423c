// Block 1 of an .IDX file and the allocation of index blocks and .DAT
// records, whose counters and free chains the header holds.
//
//   offset   0   8  date of the last opening, MM/DD/YY
//   offset   8   2  zero
//   offset  10   8  time of the last opening, HH:MM:SS
//   offset  18   2  next never-used index block (2 in a new file)
//   offset  20   2  first block of the free index-block chain (0 = empty)
//   offset  22   2  next never-used .DAT record (1 in a new file)
//   offset  24   2  first record of the free .DAT record chain (0 = empty)
//   offset  26   2  zero
//   offset  28  80  root block of index k at 28 + 2k (0 = no root yet)
//   offset 108   6  signature F6 B7 DB 9A C6 FB
//   offset 114   8  creation date, MM/DD/YY
//   offset 122 390  zero
//
// A free index block is all zero but its first word, the next free block; a
// free .DAT record likewise over its length. The counters live only on disk:
// every allocation reads block 1 and writes it back.
#pragma once

#include <cstdint>

#include "files/keyed_file.h"

constexpr int header_next_block = 18;
constexpr int header_free_block = 20;
constexpr int header_next_record = 22;
constexpr int header_free_record = 24;
constexpr int header_roots = 28;
constexpr int header_signature = 108;
constexpr int header_created = 114;
constexpr int max_block = 32767;

extern const uint8_t index_signature[6];

// Reads block 1 (zeros where the file is short); false when unreadable.
// The header is then all zeros, which every reader takes as a header
// without its signature, so readers that go on with it need not test this.
bool read_index_header(const KeyedFile& file, uint8_t* header);
// Writes block 1 (journaled within a change, as every write of the pair is).
void write_index_header(KeyedFile& file, const uint8_t* header);

// Reads block 1; without the signature builds a new header (counters 2, 0,
// 1, 0, no roots, today's date as creation date); stamps today's date and
// the time; writes it back; copies the roots into memory. Returns 1.
int16_t load_index_header(KeyedFile& file);
// Copies the roots of block 1 into memory without writing anything (all 0
// when block 1 has no signature) and sets the loaded flag.
void read_index_roots(KeyedFile& file);

// Stores a new root of index `key_number` in memory and in block 1.
void set_index_root(KeyedFile& file, int16_t key_number, int16_t block);

// The number of the last block the .IDX file holds (at most 32767).
int index_last_block(const KeyedFile& file);

// True when the next `needed` allocations can all be made (free chain and
// never-used numbers together) and give distinct blocks. Writes nothing but
// the dropping of a free chain that comes back to a block it holds.
[[nodiscard]] bool reserve_index_blocks(KeyedFile& file, int needed);
// Takes the head of the free chain or the next never-used block and writes
// it as 512 zero bytes. A chain head that is not a free block within the
// file is dropped. Returns 0 when no block is left (32767 in use).
int16_t alloc_index_block(KeyedFile& file);
void free_index_block(KeyedFile& file, int16_t block);

// The record number for a new .DAT record of `length` bytes: the head of
// the free chain when it holds a free record (all zero but its first word),
// else the next never-used number; 0 when none is left, or when the
// never-used record holds data (the counter lost track: it would be
// overwritten).
int16_t alloc_data_record(KeyedFile& file, int16_t length);
void free_data_record(KeyedFile& file, int16_t record, int16_t length);

// Reads record `record` of `length` bytes into `buffer` (zeros where the
// file is short, nothing for a record number below 1).
void read_data_record(const KeyedFile& file, int16_t record, uint8_t* buffer, int16_t length);
void write_data_record(KeyedFile& file, int16_t record, const uint8_t* buffer, int16_t length);
