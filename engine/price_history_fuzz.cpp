// Fuzz target: a price file made of arbitrary bytes is loaded for an
// analysis date and holidays taken from the input, and the indicators and
// rules run over the window it gives (the whole per-security pipeline of the
// reports). The input is a 16-bit analysis date (low byte first), ten 16-bit
// holidays, a byte choosing whether the file may be written (bit 0), then
// the file's bytes. Built with libFuzzer (ZEL_FUZZ).
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/price_history.h"
#include "engine/security_rating.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

constexpr size_t settings_size = 2 + 2 * holiday_count + 1;

int16_t word(const uint8_t* bytes) { return static_cast<int16_t>(bytes[0] | bytes[1] << 8); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TestFolder folder("price_fuzz");
  uint8_t settings[settings_size] = {};
  std::memcpy(settings, data, size < settings_size ? size : settings_size);
  size_t file_size = size > settings_size ? size - settings_size : 0;
  std::string path = (folder / "FUZZ.DAT").string();
  chmod(path.c_str(), 0644);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + settings_size),
             static_cast<std::streamsize>(file_size));
  if (!(settings[settings_size - 1] & 1)) chmod(path.c_str(), 0444);
  set_drive_folder('F', folder.path().string());
  set_disk_commits(false);
  system_parameters = SystemParameters{};
  std::strcpy(system_parameters.data_path, "F:\\");
  for (int i = 0; i < holiday_count; ++i)
    system_parameters.holidays[i] = word(settings + 2 + 2 * i);
  analysis_date = word(settings);
  rate_ticker("FUZZ");
  return 0;
}
