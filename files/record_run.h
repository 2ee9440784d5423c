// Read-ahead for a walk over a keyed pair's .DAT file. A run is a stretch of
// whole 512-byte blocks of the file, read in one transfer: the blocks that
// hold the record the walk reached and the records it visits after it in
// the same leaf, so that a walk over a list whose records lie in key order
// reads the data file about once per leaf instead of once per record.
//
// A run holds what the file held when it was read. Its owner (the open pair,
// keyed_file.h) drops it whenever another process could have changed the
// file since: when the pair's lock is taken anew and when the files are
// closed; and it uses no run while a change of its own is under way.
#pragma once

#include <cstdint>

#include "files/blocks.h"

// The most blocks one run reads (16 KB), and the most blocks in a row that
// no record of the leaf needs which a run still reads through to reach the
// records beyond them.
constexpr int run_blocks = 32;
constexpr int run_gap_blocks = 2;

struct RecordRun {
  int16_t first_block = 0;  // the first block held; 0: none
  int32_t held = 0;         // bytes held from the start of first_block on
  bool met_end = false;     // the read came short: the file ends after them
  uint8_t bytes[run_blocks * block_size] = {};
};

void drop_run(RecordRun& run);

// Record `record` of `length` bytes of the data file `handle` into `buffer`,
// as read_data_record gives it (the bytes the file holds there, zeros for
// the rest): from the run when it holds the record's place, else after
// reading a new run, from the block of the record's first byte through the
// blocks of those of `next` (the records the walk visits after it) that lie
// ahead of it within run_blocks, no more than run_gap_blocks apart. When the
// run cannot be read, the record is read alone.
// requires: record >= 1; 1 <= length <= block_size; next holds `count`
// record numbers.
void read_record_ahead(RecordRun& run, int16_t handle, int16_t record, int16_t length,
                       const int16_t* next, int count, uint8_t* buffer);
