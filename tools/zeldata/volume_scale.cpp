/*
 * Converts volumes between shares and the smaller numbers a price file can hold, by dividing by a
 * scale and rounding. roomy_scale picks a scale for the largest volume, apply_volume_scale writes
 * new days at it, and rescale_volumes moves days already stored from one scale to another.
 * volume_scale_mismatch changes no volumes: it compares an import with the stored days to find a
 * scale or unit that is off by a power of ten.
 */
#include "tools/zeldata/volume_scale.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <map>

namespace {

// Shares held by a stored volume, or by a day's rounding to `to`, in 128 bits:
// a forced scale may be any whole number.
uint64_t rounded_quotient(unsigned __int128 value, uint64_t divisor) {
  // Adding half the divisor rounds a half up: 15 by 10 is 20 / 10 = 2, while 14 gives 19 / 10 = 1.
  // In 64 bits that sum could wrap.
  unsigned __int128 quotient = (value + divisor / 2) / divisor;
  return quotient > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(quotient);
}

}  // namespace

uint64_t stored_volume(uint64_t shares, uint64_t scale) {
  assert(scale >= 1);
  return rounded_quotient(shares, scale);
}

uint64_t roomy_scale(uint64_t largest) {
  // For 41943035, scale 1 is too small, scale 10 gives 4194304, one above volume_room, and 100 is
  // taken.
  uint64_t scale = 1;
  while (stored_volume(largest, scale) > volume_room) scale *= 10;
  return scale;
}

uint64_t largest_of(const std::vector<uint64_t>& shares) {
  return shares.empty() ? 0 : *std::max_element(shares.begin(), shares.end());
}

uint64_t largest_shares(const std::vector<PricedDay>& days, uint64_t scale) {
  uint64_t largest = 0;
  for (const PricedDay& day : days) {
    if (holds_prices(day.record)) largest = std::max<uint64_t>(largest, day.record.volume);
  }
  unsigned __int128 shares = static_cast<unsigned __int128>(largest) * scale;
  return shares > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(shares);
}

bool apply_volume_scale(std::vector<PricedDay>& days, const std::vector<uint64_t>& shares, uint64_t scale,
                        size_t& too_large) {
  for (size_t i = 0; i < days.size(); ++i) {
    uint64_t volume = stored_volume(shares[i], scale);
    if (volume > max_stored_volume) {
      // The days before this one already carry new volumes, so the caller must not keep days after
      // false.
      too_large = i;
      return false;
    }
    days[i].record.volume = static_cast<uint32_t>(volume);
  }
  return true;
}

bool rescale_volumes(std::vector<PricedDay>& days, uint64_t from, uint64_t to) {
  std::vector<uint32_t> volumes;
  volumes.reserve(days.size());
  for (const PricedDay& day : days) {
    // An unfilled record's bytes are kept as they are.
    uint64_t volume = day.record.volume;
    if (holds_prices(day.record)) volume = rounded_quotient(static_cast<unsigned __int128>(volume) * from, to);
    if (volume > max_stored_volume) return false;
    volumes.push_back(static_cast<uint32_t>(volume));
  }
  for (size_t i = 0; i < days.size(); ++i) days[i].record.volume = volumes[i];
  return true;
}

int volume_scale_mismatch(const std::vector<PricedDay>& held, uint64_t scale,
                          const std::vector<PricedDay>& days, const std::vector<uint64_t>& shares,
                          int& compared) {
  // Volumes of a few shares are too coarse to tell a factor.
  constexpr uint64_t least_compared = 10;
  constexpr double tolerance = 0.02;  // in powers of ten: within 5 percent
  compared = 0;
  std::map<int, int> votes;  // exponent -> days
  auto at = held.begin();
  for (size_t i = 0; i < days.size(); ++i) {
    // at only moves forward, so held and days must both be in ascending day order.
    at = std::lower_bound(at, held.end(), days[i].day,
                          [](const PricedDay& day, int16_t wanted) { return day.day < wanted; });
    if (at == held.end()) break;
    if (at->day != days[i].day || !holds_prices(at->record) || at->record.volume < least_compared ||
        shares[i] < least_compared)
      continue;
    ++compared;
    // A stored 1200000 at scale 1 against 12000000 shares gives log10(10) = 1, a vote for ten
    // times.
    double exponent = std::log10(static_cast<double>(shares[i]) /
                                 (static_cast<double>(at->record.volume) * static_cast<double>(scale)));
    double nearest = std::round(exponent);
    if (std::fabs(exponent - nearest) <= tolerance) ++votes[static_cast<int>(nearest)];
  }
  // More than half of the compared days must agree: of 5, three votes win and two do not, so no
  // two exponents can both pass.
  for (const auto& [exponent, count] : votes) {
    if (exponent != 0 && count * 2 > compared) return exponent;
  }
  return 0;
}
