// Volume scales. A price file keeps a day's volume in 24 bits
// (max_stored_volume, 16,777,215), so the volumes of a security that trades
// more are stored divided by its volume scale: stored = shares / scale,
// rounded to the nearest whole number (a half up), and read back as
// stored × scale shares. The import chooses the smallest power of ten that
// leaves the largest volume at most volume_room, a quarter of the field, so
// that days up to four times the largest yet fit; each security's scale is
// kept in VOLSCALE.ZEL (volume_scales_file.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/price_file.h"
#include "tools/zeldata/price_file_writer.h"

constexpr uint64_t volume_room = max_stored_volume / 4;

// requires: scale >= 1. The result may be larger than the field.
uint64_t stored_volume(uint64_t shares, uint64_t scale);
// The smallest power of ten that leaves `largest` shares at most volume_room.
uint64_t roomy_scale(uint64_t largest);
// The largest of `shares`; 0 for none.
uint64_t largest_of(const std::vector<uint64_t>& shares);
// The largest volume of `days`, stored at `scale`, in shares.
uint64_t largest_shares(const std::vector<PricedDay>& days, uint64_t scale);

// Sets the volumes of `days` to `shares` (one for each day) at `scale`;
// false when one does not fit the field (then `too_large` is its index).
[[nodiscard]] bool apply_volume_scale(std::vector<PricedDay>& days,
                                      const std::vector<uint64_t>& shares, uint64_t scale,
                                      size_t& too_large);
// The volumes of `days`, stored at `from`, stored at `to` instead (rounded);
// false, leaving `days` as they were, when one would not fit the field.
[[nodiscard]] bool rescale_volumes(std::vector<PricedDay>& days, uint64_t from, uint64_t to);

// The power of ten by which the volumes of an import (`days` with their
// `shares`) differ from those `held` at `scale` on the days both give
// volumes for: an exponent (1 for ten times the stored, -2 for a hundredth),
// 0 when most of those days do not differ by one power of ten. `compared`
// counts those days.
int volume_scale_mismatch(const std::vector<PricedDay>& held, uint64_t scale,
                          const std::vector<PricedDay>& days, const std::vector<uint64_t>& shares,
                          int& compared);
