#include "files/record_run.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {

int32_t place_of(int16_t record, int16_t length) { return (static_cast<int32_t>(record) - 1) * length; }

int32_t run_start(const RecordRun& run) {
  return (static_cast<int32_t>(run.first_block) - 1) * block_size;
}

// The run holds the record's bytes, or holds that the file ends before them.
bool holds(const RecordRun& run, int32_t place, int16_t length) {
  if (run.first_block == 0 || place < run_start(run)) return false;
  return place + length <= run_start(run) + run.held || run.met_end;
}

// Reads the run for the record at `place`: its own blocks, then those of the
// next records ahead of it, block by block while the blocks no record needs
// between two that one needs are at most run_gap_blocks.
void read_run(RecordRun& run, int16_t handle, int32_t place, int16_t length, const int16_t* next,
              int count) {
  const int32_t first = place / block_size;  // from block 0 here; the file counts from 1
  bool needed[run_blocks] = {};
  auto mark = [&](int32_t at) {
    if (at < first * block_size) return;
    const int32_t from = at / block_size - first, to = (at + length - 1) / block_size - first;
    if (to >= run_blocks) return;
    for (int32_t b = from; b <= to; ++b) needed[b] = true;
  };
  mark(place);
  for (int i = 0; i < count; ++i)
    if (next[i] >= 1) mark(place_of(next[i], length));
  int end = 0;
  for (int b = 1; b < run_blocks; ++b) {
    if (!needed[b]) continue;
    if (b - end - 1 > run_gap_blocks) break;
    end = b;
  }
  const int blocks = end + 1;
  const int32_t got = read_blocks(handle, static_cast<int16_t>(first + 1), blocks, run.bytes);
  if (got < 0) {
    drop_run(run);
    return;
  }
  run.first_block = static_cast<int16_t>(first + 1);
  run.held = got;
  run.met_end = got < blocks * block_size;
}

}  // namespace

void drop_run(RecordRun& run) {
  run.first_block = 0;
  run.held = 0;
  run.met_end = false;
}

void read_record_ahead(RecordRun& run, int16_t handle, int16_t record, int16_t length,
                       const int16_t* next, int count, uint8_t* buffer) {
  assert(record >= 1 && length >= 1 && length <= block_size && count >= 0);
  const int32_t place = place_of(record, length);
  if (!holds(run, place, length)) read_run(run, handle, place, length, next, count);
  std::memset(buffer, 0, length);
  if (run.first_block == 0) {
    // What the read does not bring (past the end, or an error) stays zero.
    (void)read_block(handle, record, buffer, length);
    return;
  }
  const int32_t offset = place - run_start(run);
  const int32_t there = std::clamp<int32_t>(run.held - offset, 0, length);
  if (there > 0) std::memcpy(buffer, run.bytes + offset, static_cast<size_t>(there));
}
