// The utilities program in a real terminal: the System Parameters form is
// edited with keys sent to a tmux window, saved, and the shell has its
// terminal back afterwards. Skipped when tmux is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/blocks.h"
#include "lib/sysparms.h"
#include "tests/tmux_test_support.h"

namespace {

using namespace tmux_support;

// A parameter block is built in memory and written to a private folder, then the real program
// opens it and is driven key by key. Each step waits for the prompt of the next field before more
// keys go out, so input cannot outrun the form. After Escape the exit status, the saved file and
// the shell's terminal are checked in that order.
std::string field_text(const std::vector<uint8_t>& block, int k) {
  char text[max_field_width + 1];
  get_field_text(block.data(), field_offset(k), field_width(k), text);
  return text;
}

TEST(SysutilTerminal, TheParametersFormIsEditedAndSaved) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "tmux is not installed";
  Tmux tmux;
  fs::path install = tmux.path("install");
  fs::create_directories(install / "ZEL" / "DATA");
  for (const char* name : {"ZELLIB.MSG", "KMR.MSG"})
    fs::copy_file(fs::path(ZEL_MESSAGE_FOLDER) / name, install / name);
  // An installation with holidays of 2026 (no reminder) and a password.
  std::vector<uint8_t> block(block_size);
  build_default_block(block.data(), 'C', 3, 16000, colour_defaults);
  // Entries are two bytes wide, hence the doubled index below; 17161 - 16803 = 358 days, the
  // distance from 1 January to 25 December in 2026.
  put_s16(block.data(), holidays_offset, 16803);
  put_s16(block.data(), holidays_offset + 2 * christmas_day, 17161);
  put_field_text(block.data(), field_offset(8), "SECRET", field_width(8));
  std::ofstream(install / "SYSPARMS.IDX", std::ios::binary)
      .write(reinterpret_cast<const char*>(block.data()), block_size);

  // Has to come before the program starts, because the closing check compares the terminal modes
  // with this recording.
  ASSERT_TRUE(tmux.record_modes("modes.before"));
  fs::path status = tmux.path("status");
  // The shell writes the status only once the program has ended, so that file also marks the end
  // of the run.
  tmux.command("cd " + shell_quoted(install.string()) + " && " + without_settings() +
               " ZEL_CLOCK=2026-03-02T09:00:00 " + shell_quoted(ZEL_SYSUTIL) +
               " S 0 1 1 3 3 1; echo $? > " + shell_quoted(status.string()));

  ASSERT_TRUE(prompt_shown(tmux, "Enter path where data is located.  Press F1 for Help."));
  Screen s = tmux.screen();
  EXPECT_EQ(text_at(s, 1, 31, 19), " System Parameters ");
  EXPECT_EQ(text_at(s, 1, 18, 1), "╒");
  EXPECT_EQ(text_at(s, 7, 18, 3), "├──");
  EXPECT_EQ(text_at(s, 3, 20, 9), "data path");
  EXPECT_EQ(text_at(s, 3, 47, 11), "C:\\ZEL\\DATA");
  EXPECT_EQ(text_at(s, 13, 47, 7), "****** ");
  for (int row = 0; row < 25; ++row)
    EXPECT_EQ(text_at(s, row, 0, 80).find("SECRET"), std::string::npos);
  // Terminal colours: the frame green, the title bright white, the field
  // being edited bright white on red.
  EXPECT_EQ(cell_at(s, 1, 18).foreground, 2);
  EXPECT_EQ(cell_at(s, 1, 31).foreground, 15);
  EXPECT_EQ(cell_at(s, 3, 47).foreground, 15);
  EXPECT_EQ(cell_at(s, 3, 47).background, 1);
  EXPECT_TRUE(eventually([&] { return tmux.format("#{cursor_y},#{cursor_x}") == "3,47"; }));

  tmux.keys("Down");
  ASSERT_TRUE(prompt_shown(tmux, "Enter code for your graphics board.  Press F1 for details."));
  // Four separate keys, typed in lower case and without Enter; the third letter alone brings up
  // the next field's prompt.
  tmux.keys("C-d v g a");
  ASSERT_TRUE(prompt_shown(tmux, "Enter code for your printer.  Press F1 for details."));
  tmux.keys("h p l");
  ASSERT_TRUE(prompt_shown(tmux, "Enter COM1 or COM2 for your communication port."));
  EXPECT_TRUE(eventually([&] { return text_at(tmux.screen(), 4, 47, 3) == "VGA"; }));
  tmux.keys("Escape");

  // Waits for the program's end, so the file read next is the finished one.
  EXPECT_EQ(status_written(status), "0\n");
  std::string saved = file_text(install / "SYSPARMS.IDX");
  // Stops here on a short file, since the field reads below index into the block by offset.
  ASSERT_EQ(saved.size(), static_cast<size_t>(block_size));
  std::vector<uint8_t> bytes(saved.begin(), saved.end());
  EXPECT_EQ(field_text(bytes, 1), "C:\\ZEL\\DATA");
  EXPECT_EQ(field_text(bytes, 2), "VGA");
  EXPECT_EQ(field_text(bytes, 3), "HPL");
  EXPECT_EQ(field_text(bytes, 8), "SECRET");

  expect_terminal_given_back(tmux);
}

}  // namespace
