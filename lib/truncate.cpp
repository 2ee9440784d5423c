/*
 * Converts doubles to integers, saturating at the limits of the type.
 */
#include "lib/truncate.h"

#include <cmath>
#include <limits>

namespace {

template <class Int>
Int truncate_to(double value) {
  constexpr double low = static_cast<double>(std::numeric_limits<Int>::min());
  constexpr double high = static_cast<double>(std::numeric_limits<Int>::max());
  // Comes first: comparisons with NaN are false, so it would otherwise reach the cast, which is
  // undefined for it.
  if (std::isnan(value)) return 0;
  if (value <= low) return std::numeric_limits<Int>::min();
  if (value >= high) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);  // in range: the conversion truncates toward zero
}

}  // namespace

int16_t truncate_to_int16(double value) { return truncate_to<int16_t>(value); }

int32_t truncate_to_int32(double value) { return truncate_to<int32_t>(value); }
