// Fuzz target: a message file made of arbitrary bytes is opened, messages
// are read and written out as text, and shown in the viewer, paged with
// PgDn and PgUp on the headless screen. The input is a byte giving the
// first message number to try, then the file's bytes. Built with libFuzzer
// (ZEL_FUZZ).
#include <cstdint>
#include <cstdio>
#include <fstream>

#include "lib/help.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TestFolder folder("message_fuzz");
  int first = size > 0 ? data[0] : 1;
  std::ofstream(folder / "FUZZ.MSG", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + (size > 0)),
             static_cast<std::streamsize>(size > 0 ? size - 1 : 0));
  test_pc_reset();
  test_pc_set_drive('C', folder.path().string());
  set_current_drive('C');
  set_colours(system_parameters, colour_defaults);
  select_help_file("C:\\FUZZ.MSG");
  show_help(0);
  static std::FILE* nowhere = std::fopen("/dev/null", "w");
  for (int message : {first, first + 1, 63, 64, 1}) {
    HelpLines lines;
    MessageIndexEntry entry;
    char title[max_title_length + 1];
    find_message(help_handle, static_cast<int16_t>(message), lines, entry, title);
    write_help_text(static_cast<int16_t>(message), nowhere);
    test_pc_run("<PgDn> <PgDn> <PgUp> <PgDn> <PgDn> <PgDn> <PgUp> <PgUp> <Esc>", [message] {
      show_help(static_cast<int16_t>(message));
      return 0;
    });
  }
  show_help(-1);
  return 0;
}
