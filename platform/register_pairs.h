// The 8-bit halves and 16-bit pairs of a RegisterBlock as the services see
// them: an 8-bit register is the low byte of its word; AX is AH:AL, CX is
// CH:CL, DX is DH:DL.
#pragma once

#include <cstdint>

#include "platform/bios.h"

inline uint8_t byte_of(int16_t word) { return static_cast<uint8_t>(word); }

inline uint16_t pair_of(int16_t high, int16_t low) {
  return static_cast<uint16_t>(byte_of(high) << 8 | byte_of(low));
}

inline void set_pair(int16_t& high, int16_t& low, uint16_t value) {
  high = static_cast<int16_t>(value >> 8);
  low = static_cast<int16_t>(value & 0xFF);
}
