// Fuzz target: a SYSPARMS.IDX made of arbitrary bytes is loaded at start-up
// (the holiday reminder included, headless), then packed back into its
// block, written and loaded again. Built with libFuzzer (ZEL_FUZZ).
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "lib/sysparms.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"

// SYSPARMS.IDX lies in the current folder: the run goes there and back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TestFolder folder("sysparms_fuzz");
  std::filesystem::path caller = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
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
    // The folder is the run's own: a block that does not write back is a fault.
    if (write_parameters_block(block) != 1) std::abort();
    load_system_parameters();
  }
  std::filesystem::current_path(caller);
  return 0;
}
