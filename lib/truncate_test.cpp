/*
 * Runs one table of values through both conversions, so the same input shows where the 16-bit
 * range ends and the 32-bit one goes on.
 */
#include "lib/truncate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Truncate, GoesTowardZeroAndSaturates) {
  // For example, 32768.0 saturates to 32767 in 16 bits but stays 32768 in 32 bits.
  struct Case {
    double value;
    int16_t small;
    int32_t large;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {0.0, 0, 0},
      {97.99, 97, 97},
      {-97.99, -97, -97},
      {-0.5, 0, 0},
      {32767.9, 32767, 32767},
      {32768.0, 32767, 32768},
      {-32768.9, -32768, -32768},
      {-40000.0, -32768, -40000},
      {3e9, 32767, 2147483647},
      {-3e9, -32768, -2147483647 - 1},
      {2147483647.5, 32767, 2147483647},
      {inf, 32767, 2147483647},
      {-inf, -32768, -2147483647 - 1},
      {std::nan(""), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(truncate_to_int16(c.value), c.small) << c.value;
    EXPECT_EQ(truncate_to_int32(c.value), c.large) << c.value;
  }
}

}  // namespace
