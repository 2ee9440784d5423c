// Blocks and words: every file the system reads or writes itself is moved in
// 512-byte blocks (or fixed-length records) addressed by number from 1, and
// every number inside those files is a 16-bit word stored low byte first.
//
// Negative words use the suite's own form, not two's complement: put_s16
// stores the remainder and the quotient of v by 256, each truncated toward
// zero and cut to 8 bits (-300 is D4 FF), and get_s16 reads that form back.
// Files of the suite's other programs use the same form. The values the
// system never stores (-255 ... -1 and the negative multiples of 256) take
// byte pairs that the form leaves free, so every value reads back as written.
#pragma once

#include <cstdint>

constexpr int block_size = 512;

// Block n (n >= 1) of length `length` lies at byte (n - 1) * length. Return
// the number of bytes moved: 0 at or past the end of the file, -1 on error.
[[nodiscard]] int16_t read_block(int16_t handle, int16_t n, uint8_t* buffer,
                                 int16_t length = block_size);
[[nodiscard]] int16_t write_block(int16_t handle, int16_t n, const uint8_t* buffer,
                                  int16_t length = block_size);
// Blocks first ... first + count - 1 of 512 bytes in one transfer. Return the
// number of bytes moved: fewer when a read meets the end of the file, -1 on
// error. requires: 1 <= count <= max_blocks_moved; buffer holds count * 512 bytes.
constexpr int max_blocks_moved = 127;
[[nodiscard]] int32_t read_blocks(int16_t handle, int16_t first, int count, uint8_t* buffer);
[[nodiscard]] int32_t write_blocks(int16_t handle, int16_t first, int count, const uint8_t* buffer);

// requires: buffer[offset] and buffer[offset + 1] exist.
int16_t get_u16(const uint8_t* buffer, int offset);  // 0 ... 65535 held in 16 bits: 65535 reads as -1
int16_t get_s16(const uint8_t* buffer, int offset);
void put_s16(uint8_t* buffer, int offset, int16_t v);
