/*
 * Checks that the identifiers from 150 to 187 except 185 have a text, and that 185 and 0 get the
 * fallback.
 */
#include "tools/zeldata/rule_meanings.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RuleMeaning, EveryIdentifierInUseHasItsOwnText) {
  const std::string unknown = "unknown identifier";
  for (int16_t id = 150; id <= 187; ++id) {
    if (id == 185) continue;  // not used by any rule
    EXPECT_NE(rule_meaning(id), unknown) << id;
  }
  EXPECT_EQ(rule_meaning(185), unknown);
  EXPECT_EQ(rule_meaning(0), unknown);
  // Without std::string this would compare two pointers, not their texts.
  EXPECT_EQ(std::string(rule_meaning(157)), "the close crosses the medium average upwards");
}

}  // namespace
