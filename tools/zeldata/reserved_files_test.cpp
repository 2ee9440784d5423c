// The names the system keeps for itself: one list, matched case-blind.
#include "tools/zeldata/reserved_files.h"

#include <gtest/gtest.h>

namespace {

TEST(ReservedFile, OneListMatchedCaseBlind) {
  for (const char* name : {"SECLIST.DAT", "seclist.idx", "SecList.Jnl", "REBUILD.DAT",
                           "oldlist.idx", "VOLSCALE.ZEL", ".zel-Ab12Cd", "zeldata.$$$"})
    EXPECT_NE(reserved_file(name), nullptr) << name;
  // "SECLIST" has no extension and "SECLISTX.DAT" one letter too many, so an entry without a star
  // must not act as a prefix; ".zel" ends one character before the pattern ".zel-*" is complete.
  for (const char* name : {"IBM.DAT", "SECLIST", "SECLISTX.DAT", ".zel"})
    EXPECT_EQ(reserved_file(name), nullptr) << name;
  EXPECT_TRUE(reserved_file(".zel-Ab12Cd")->left_behind);
  EXPECT_FALSE(reserved_file("SECLIST.DAT")->left_behind);
}

}  // namespace
