#include "files/blocks.h"

#include <cassert>

#include "platform/dos_files.h"

namespace {

bool position(int16_t handle, int16_t n, int16_t length) {
  int32_t offset = (static_cast<int32_t>(n) - 1) * length;
  return offset >= 0 && dos_seek(handle, offset, DosSeek::from_start) == offset;
}

}  // namespace

int16_t read_block(int16_t handle, int16_t n, uint8_t* buffer, int16_t length) {
  if (length <= 0 || !position(handle, n, length)) return -1;
  return static_cast<int16_t>(dos_read(handle, buffer, static_cast<uint16_t>(length)));
}

int16_t write_block(int16_t handle, int16_t n, const uint8_t* buffer, int16_t length) {
  if (length <= 0 || !position(handle, n, length)) return -1;
  return static_cast<int16_t>(dos_write(handle, buffer, static_cast<uint16_t>(length)));
}

int32_t read_blocks(int16_t handle, int16_t first, int count, uint8_t* buffer) {
  if (count < 1 || count > max_blocks_moved || !position(handle, first, block_size)) return -1;
  return dos_read(handle, buffer, static_cast<uint16_t>(count * block_size));
}

int32_t write_blocks(int16_t handle, int16_t first, int count, const uint8_t* buffer) {
  if (count < 1 || count > max_blocks_moved || !position(handle, first, block_size)) return -1;
  return dos_write(handle, buffer, static_cast<uint16_t>(count * block_size));
}

int16_t get_u16(const uint8_t* buffer, int offset) {
  assert(offset >= 0);
  return static_cast<int16_t>(buffer[offset] | buffer[offset + 1] << 8);
}

// The suite's form never writes a high byte 128 over a non-zero low byte, nor
// a low byte 0 under a high byte of 128 or more, for a value the system
// stores. Those pairs carry the values it never stores, so that every 16-bit
// value reads back as written: -255 ... -1 as (v + 256, 128) and the negative
// multiples of 256 as (0, 256 + v / 256).
int16_t get_s16(const uint8_t* buffer, int offset) {
  assert(offset >= 0);
  int low = buffer[offset];
  int high = buffer[offset + 1];
  if (high < 128) return static_cast<int16_t>(high * 256 + low);
  if (low == 0) return static_cast<int16_t>((high - 256) * 256);
  if (high == 128) return static_cast<int16_t>(low - 256);
  return static_cast<int16_t>(low - (257 - high) * 256);
}

void put_s16(uint8_t* buffer, int offset, int16_t v) {
  assert(offset >= 0);
  buffer[offset] = static_cast<uint8_t>(v % 256);
  buffer[offset + 1] = v < 0 && v > -256 ? 128 : static_cast<uint8_t>(v / 256);
}
