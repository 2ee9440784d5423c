// The main of every test program: the platform's ZEL_* settings of the
// caller's environment are cleared before any test runs, so a test sees only
// the settings it sets itself and never writes the files a caller's
// ZEL_SCREEN or ZEL_SCREEN_LOG name. Programs the tests start inherit the
// cleared environment. File commits do not wait for the disk (the tests
// need no safety against a power cut).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_files.h"

namespace {

void clear_platform_settings() {
  std::vector<std::string> names;
  for (char** entry = environ; *entry; ++entry) {
    if (std::strncmp(*entry, "ZEL_", 4) != 0) continue;
    const char* equals = std::strchr(*entry, '=');
    names.emplace_back(*entry, equals ? equals - *entry : std::strlen(*entry));
  }
  for (const std::string& name : names) unsetenv(name.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  clear_platform_settings();
  set_disk_commits(false);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
