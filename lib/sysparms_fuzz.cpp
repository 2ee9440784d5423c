// Fuzz target: a SYSPARMS.IDX made of arbitrary bytes is loaded at start-up
// (the holiday reminder included, headless), then packed back into its
// block, written and loaded again. Built with libFuzzer (ZEL_FUZZ).
#include <unistd.h>

#include <cstdint>
#include <fstream>

#include "lib/sysparms.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"

namespace {

const TestFolder& folder() {
  static TestFolder folder("sysparms_fuzz");
  static bool entered = chdir(folder.path().c_str()) == 0;
  (void)entered;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  folder();
  std::ofstream("SYSPARMS.IDX", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  test_pc_reset();
  load_system_parameters();
  uint8_t block[512] = {};
  if (read_parameters_block(block) > 0) {
    FieldBuffers fields{};
    unpack_parameters(block, fields, 1);
    apply_parameters(fields);
    pack_parameters(block, fields);
    write_parameters_block(block);
    load_system_parameters();
  }
  return 0;
}
