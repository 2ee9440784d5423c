/*
 * Checks how the 512-byte SYSPARMS.IDX block is read, unpacked into the global system_parameters,
 * built from defaults, packed and written back. The load tests put a block in the scratch folder,
 * run load_system_parameters and look at the global; the others work on byte arrays directly.
 * Texts fill bytes 0 to 68, the set-up day is at 148, colour words start at 150, the format marker
 * is at 210 and holidays start at 212. Since the global outlives a test, the fixture clears it
 * before each one.
 */
#include "lib/sysparms.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "files/blocks.h"
#include "lib/dates.h"
#include "lib/help_test_support.h"
#include "platform/dos_files.h"

namespace {

using namespace help_support;

using Block = std::array<uint8_t, block_size>;

// A block with the thirteen texts given (in field order) and the holidays of
// a year far ahead, so that loading it shows no reminder.
Block block_with_texts(const std::vector<std::string>& texts) {
  // Zeroed first, so a text shorter than its field ends in a zero, while one of full width has no
  // terminator.
  Block b{};
  // Field numbers start at 1, hence k + 1. The copy does not check widths: a text longer than its
  // field would run into the next one.
  for (size_t k = 0; k < texts.size(); ++k)
    std::memcpy(b.data() + field_offset(static_cast<int>(k) + 1), texts[k].data(), texts[k].size());
  for (int i = 0; i < holiday_count; ++i) put_s16(b.data(), holidays_offset + 2 * i, 30000);
  return b;
}

// The data path must be "" here, not "\": a stored empty path loads as "\", so "" tells that
// nothing was unpacked.
void expect_empty_parameters() {
  const SystemParameters& p = system_parameters;
  for (const char* text : {p.data_path, p.graphics_board, p.printer_type, p.comm_port, p.baud_rate,
                           p.phone_number, p.dial_data_user_id, p.dial_data_password,
                           p.dial_data_charge_code, p.dow_jones_password, p.network_code,
                           p.modify_colours, p.modify_holidays, p.dial_data_logon})
    EXPECT_STREQ(text, "");
  EXPECT_EQ(p.port_index, 0);
  EXPECT_EQ(p.baud_value, 0);
  EXPECT_EQ(p.network_index, 0);
  for (int i = 0; i < colour_count; ++i) EXPECT_EQ(p.*colour_members[i], 0) << i;
  EXPECT_EQ(p.format_marker, 0);
  for (int16_t day : p.holidays) EXPECT_EQ(day, 0);
}

class SystemParametersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The simulated PC and the global both keep state between tests, so both start afresh here.
    test_pc_reset();
    system_parameters = SystemParameters{};
  }
  void save(const Block& b) { write_bytes(folder_.file("SYSPARMS.IDX"), {b.begin(), b.end()}); }
  // The key script is set before the load because loading can run the holiday reminder.
  void load(const Block& b) {
    save(b);
    script_keys({});
    load_system_parameters();
  }

  // Loading uses the bare name SYSPARMS.IDX, so the tests count on this folder being the current
  // one, and on it starting without that file.
  ScratchFolder folder_;
};

TEST(FieldTableTest, OffsetsAndWidths) {
  int widths[field_count] = {14, 3, 3, 4, 4, 14, 6, 6, 2, 10, 1, 1, 1};
  int offset = 0;
  // An offset is the sum of the widths before it: field 4 starts at 14 + 3 + 3 = 20.
  for (int k = 1; k <= field_count; ++k) {
    EXPECT_EQ(field_offset(k), offset) << k;
    EXPECT_EQ(field_width(k), widths[k - 1]) << k;
    offset += widths[k - 1];
  }
  // 69 is the first byte after the texts; RewriteKeepsSetupDayAndReservedBytes starts its check of
  // preserved bytes there.
  EXPECT_EQ(offset, 69);
}

TEST(FieldTextTest, GetStopsAtZeroOrWidth) {
  // No zero in the block, so at first only the width ends the text: 4 characters from offset 1 are
  // B to E.
  uint8_t block[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
  char text[8];
  get_field_text(block, 1, 4, text);
  EXPECT_STREQ(text, "BCDE");
  block[3] = 0;
  get_field_text(block, 1, 4, text);
  EXPECT_STREQ(text, "BC");
}

TEST(FieldTextTest, PutPadsWithZerosAndCutsAtTheWidth) {
  uint8_t block[8];
  // The filler shows which bytes are written: byte 0 and bytes 5 to 7 must stay 'x'.
  std::memset(block, 'x', sizeof block);
  put_field_text(block, 1, "AB", 4);
  // The length is given because a plain literal would end at its first zero.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), std::string("xAB\0\0xxx", 8));
  put_field_text(block, 1, "LONGER TEXT", 4);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 8), "xLONGxxx");
}

TEST_F(SystemParametersTest, DataPathEndsInOneBackslash) {
  // A backslash is added only where the stored path lacks one. The 14-character path grows to 15
  // characters, so data_path needs 16 bytes with its terminator.
  struct Case {
    std::string stored, loaded;
  } cases[] = {
      {"C:\\ZEL\\DATA", "C:\\ZEL\\DATA\\"},
      {"C:\\ZEL\\DATA\\", "C:\\ZEL\\DATA\\"},
      {"C:\\ABCDEFGHIJK", "C:\\ABCDEFGHIJK\\"},  // 14 characters, no terminator
      {"", "\\"},
  };
  for (const Case& c : cases) {
    // The board lies directly behind the path, so an unterminated path read past its width would
    // pick up "EGA".
    Block b = block_with_texts({c.stored, "EGA"});
    load(b);
    EXPECT_EQ(std::string(system_parameters.data_path), c.loaded) << c.stored;
    EXPECT_STREQ(system_parameters.graphics_board, "EGA");
  }
}

TEST_F(SystemParametersTest, DerivedValues) {
  // The port index is the digit after COM less 1, and 0 without a digit. The baud rate skips
  // leading blanks and stops at the first non-digit, so "12x4" gives 12. The logon joins user,
  // password and charge code with single blanks even when parts are empty: "AB", "" and "7" give
  // "AB  7". The network letter counts from A, so E is 4; an empty one gives 0.
  struct Case {
    std::string port, baud, user, password, charge, network;
    int16_t port_index, baud_value;
    std::string logon;
    int16_t network_index;
  } cases[] = {
      {"COM2", "2400", "AB", "", "7", "", 1, 2400, "AB  7", 0},
      {"COM1", " 300", "USER01", "SECRET", "99", "E", 0, 300, "USER01 SECRET 99", 4},
      {"", "", "", "", "", "A", 0, 0, "  ", 0},
      {"COM", "12x4", "", "", "", "G", 0, 12, "  ", 6},
  };
  for (const Case& c : cases) {
    // The texts go by position: user, password and charge code are fields 7 to 9, the network code
    // is field 11, and the two flags are 12 and 13.
    load(block_with_texts({"C:\\", "", "", c.port, c.baud, "", c.user, c.password, c.charge, "",
                           c.network, "Y", "N"}));
    const SystemParameters& p = system_parameters;
    EXPECT_EQ(p.port_index, c.port_index) << c.port;
    EXPECT_EQ(p.baud_value, c.baud_value) << c.baud;
    EXPECT_EQ(std::string(p.dial_data_logon), c.logon);
    EXPECT_EQ(p.network_index, c.network_index) << c.network;
    EXPECT_STREQ(p.dial_data_password, c.password.c_str());
    EXPECT_STREQ(p.modify_colours, "Y");
    EXPECT_STREQ(p.modify_holidays, "N");
  }
}

TEST_F(SystemParametersTest, ColoursMarkerAndHolidaysAreUnpacked) {
  Block b = block_with_texts({"C:\\"});
  // Each colour gets its own number, so a word read into the wrong member shows: text_fg is the
  // tenth word and must be 10.
  for (int i = 0; i < colour_count; ++i) put_s16(b.data(), colours_offset + 2 * i, static_cast<int16_t>(i + 1));
  put_s16(b.data(), format_marker_offset, 253);
  // A negative day checks that holiday words are read as signed; index 9 is the last of the ten.
  put_s16(b.data(), holidays_offset + 2 * 9, -29250);
  load(b);
  EXPECT_EQ(system_parameters.screen_fg, 1);
  EXPECT_EQ(system_parameters.text_fg, 10);
  EXPECT_EQ(system_parameters.help_border_bg, 22);
  EXPECT_EQ(system_parameters.plot_outside, 30);
  EXPECT_EQ(system_parameters.format_marker, 253);
  EXPECT_EQ(system_parameters.holidays[christmas_day], 30000);
  EXPECT_EQ(system_parameters.holidays[other_holiday_2], -29250);
}

TEST_F(SystemParametersTest, MissingFileLeavesEverythingEmpty) {
  script_keys({});
  load_system_parameters();
  expect_empty_parameters();
}

TEST_F(SystemParametersTest, ShortFileReadsTheMissingBytesAsZero) {
  Block full = block_with_texts({"C:\\ZEL\\DATA", "VGA", "HPL"});
  for (int i = 0; i < colour_count; ++i) put_s16(full.data(), colours_offset + 2 * i, 7);
  // A full block is loaded first, so that bytes carried over from it into the second load would
  // show up as colour 7.
  load(full);
  ASSERT_EQ(system_parameters.screen_fg, 7);
  // 17 bytes are the path (14) and the board (3), both complete.
  std::vector<uint8_t> short_file(full.begin(), full.begin() + 17);  // ends before the printer type
  write_bytes(folder_.file("SYSPARMS.IDX"), short_file);
  system_parameters = SystemParameters{};
  script_keys({});  // New Year's Day now reads 0: the reminder runs, without a help file
  load_system_parameters();
  EXPECT_STREQ(system_parameters.data_path, "C:\\ZEL\\DATA\\");
  EXPECT_STREQ(system_parameters.graphics_board, "VGA");
  EXPECT_STREQ(system_parameters.printer_type, "");
  for (int i = 0; i < colour_count; ++i) EXPECT_EQ(system_parameters.*colour_members[i], 0);
}

TEST_F(SystemParametersTest, EmptyFileCountsAsMissing) {
  // Unlike a short file, which still gives a path, a file of no bytes leaves even the path without
  // its backslash.
  write_bytes(folder_.file("SYSPARMS.IDX"), {});
  script_keys({});
  load_system_parameters();
  expect_empty_parameters();
}

// A file the program may read but not write: on a read-only installation
// the settings still load. Run as root, the load runs as an unprivileged
// user, for whom permissions count.
TEST_F(SystemParametersTest, ReadOnlyFileStillLoads) {
  Block b = block_with_texts({"D:\\STOCKS", "CGA"});
  put_s16(b.data(), colours_offset, 14);
  save(b);
  std::string file = folder_.file("SYSPARMS.IDX");
  ASSERT_EQ(chmod(file.c_str(), 0400), 0);
  // Root passes permission checks whatever the mode bits say, so as root the 0400 file would still
  // open for writing.
  bool as_root = geteuid() == 0;
  constexpr uid_t nobody = 65534;
  if (as_root) {
    // The owner changes come before the switch of user, since an unprivileged user may not make
    // them. The file must belong to the new user because 0400 lets only the owner read.
    ASSERT_EQ(chown(folder_.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
    ASSERT_EQ(seteuid(nobody), 0);
  }
  // The result is kept and checked later: a failed ASSERT returns from the test, which here would
  // leave the process running as the unprivileged user.
  int16_t writable = dos_open("SYSPARMS.IDX", DosAccess::read_write);
  script_keys({});
  load_system_parameters();
  // Only the effective user was changed, so the process can take root back. Without root at the
  // start, seteuid is not called.
  bool back_to_root = !as_root || seteuid(0) == 0;
  ASSERT_TRUE(back_to_root);
  EXPECT_LT(writable, 0) << "the file was writable: the test shows nothing";
  if (writable >= 0) dos_close(writable);
  EXPECT_STREQ(system_parameters.data_path, "D:\\STOCKS\\");
  EXPECT_EQ(system_parameters.screen_fg, 14);
}

TEST_F(SystemParametersTest, DefaultBlockByteByByte) {
  Block expected{};
  const char texts[] = "C:\\ZEL\\DATA";
  std::memcpy(expected.data(), texts, 11);
  std::memcpy(expected.data() + 14, "EGA", 3);
  // Two neighbouring fields of 4 in one copy: "COM1" at 20 and "1200" at 24.
  std::memcpy(expected.data() + 20, "COM11200", 8);
  std::memcpy(expected.data() + 66, "ENN", 3);
  // Words are stored low byte first.
  expected[148] = 0x12;  // set-up day 4114 = 0x1012
  expected[149] = 0x10;
  const uint8_t colours[30] = {7, 0, 7, 0, 15, 4, 2, 0, 15, 15, 0, 15, 4, 2, 0,
                               15, 14, 0, 14, 4, 15, 4, 15, 12, 12, 15, 7, 14, 2, 15};
  // The colours are below 256, so only the low byte is set and the high byte stays 0 from the
  // initialisation.
  for (int i = 0; i < 30; ++i) expected[static_cast<size_t>(150 + 2 * i)] = colours[i];
  expected[210] = 253;
  const int holidays[8] = {3654, 3703, 3756, 3801, 3838, 3899, 3979, 4012};
  for (int i = 0; i < 8; ++i) {
    // 3654 is 0x0E46, stored as 0x46 at 212 and 0x0E at 213. The last two holidays, at 228 and
    // 230, stay 0.
    expected[static_cast<size_t>(212 + 2 * i)] = static_cast<uint8_t>(holidays[i] & 0xFF);
    expected[static_cast<size_t>(213 + 2 * i)] = static_cast<uint8_t>(holidays[i] >> 8);
  }
  Block built;
  // Filled with a non-zero value, so a byte that build_default_block leaves unset fails the
  // comparison; it has to clear the reserved bytes too.
  built.fill(0xAA);
  build_default_block(built.data(), 'C', 3, 4114, colour_defaults);
  for (size_t i = 0; i < block_size; ++i) ASSERT_EQ(built[i], expected[i]) << "byte " << i;
}

TEST_F(SystemParametersTest, DefaultHolidaysReadThroughTheDateOrder) {
  // The dates are made in the order of date_order, so another order gives
  // the same days; the two free holidays are left alone.
  for (const char* order : {"MDY/", "DMY-", "YMD."}) {
    std::strcpy(date_order, order);
    Block b{};
    // 228 is 212 + 2 * 8, the first of the two free holidays; its 77 must survive.
    put_s16(b.data(), 228, 77);
    build_default_holidays(b.data());
    const int16_t expected[] = {3654, 3703, 3756, 3801, 3838, 3899, 3979, 4012, 77, 0};
    // EXPECT rather than ASSERT matters here: the test goes on after a mismatch and reaches the
    // line that restores date_order.
    for (int i = 0; i < 10; ++i)
      EXPECT_EQ(get_s16(b.data(), 212 + 2 * i), expected[i]) << order << " " << i;
  }
  // date_order is a global that later tests share, so it is set back to month, day, year.
  std::strcpy(date_order, "MDY/");
}

TEST_F(SystemParametersTest, DefaultGraphicsBoardByAdapterCode) {
  struct Case {
    // Codes without a board name, here 4 and 0, leave the field empty.
    int16_t adapter;
    std::string board;
  } cases[] = {{1, "HER"}, {2, "CGA"}, {3, "EGA"}, {4, ""}, {5, "VGA"}, {0, ""}};
  for (const Case& c : cases) {
    Block b;
    build_default_block(b.data(), 'A', c.adapter, 0, black_white_defaults);
    char board[4];
    get_field_text(b.data(), 14, 3, board);
    EXPECT_EQ(std::string(board), c.board) << c.adapter;
    EXPECT_EQ(b[0], 'A');
    EXPECT_EQ(get_u16(b.data(), 158), 0);  // menu_bold_fg of the black/white set
    EXPECT_EQ(get_u16(b.data(), 160), 7);
  }
}

TEST_F(SystemParametersTest, RewriteKeepsSetupDayAndReservedBytes) {
  Block b;
  // The pattern first gives 0 at byte 73 (73 * 7 + 1 = 512), beyond the texts, so the text fields
  // are filled to their full width. Byte 13 becomes 92, a backslash, so the path already ends in
  // one.
  for (size_t i = 0; i < block_size; ++i) b[i] = static_cast<uint8_t>(i * 7 + 1);
  Block original = b;
  FieldBuffers fields{};
  unpack_parameters(b.data(), fields, 1);
  // Packing takes texts from the field buffers but colours and holidays from system_parameters, so
  // changes are made in both places. The buffers count from 0: index 5 is field 6, at offset 28.
  std::strcpy(fields[5], "5551234");
  system_parameters.holidays[christmas_day] = -29250;
  system_parameters.text_fg = 3;
  pack_parameters(b.data(), fields);
  for (size_t i = 69; i < 150; ++i) ASSERT_EQ(b[i], original[i]) << "byte " << i;
  for (size_t i = 232; i < block_size; ++i) ASSERT_EQ(b[i], original[i]) << "byte " << i;
  // The pattern had put 0xC6BF here; packing writes the marker 253 whatever the block held.
  EXPECT_EQ(get_u16(b.data(), 210), 253);
  EXPECT_EQ(get_u16(b.data(), 168), 3);
  EXPECT_EQ(get_s16(b.data(), 226), -29250);
  char phone[15];
  get_field_text(b.data(), 28, 14, phone);
  EXPECT_STREQ(phone, "5551234");
  // Every other field and word comes back as it was read.
  for (size_t i = 0; i < 28; ++i) ASSERT_EQ(b[i], original[i]) << "byte " << i;
  for (size_t i = 42; i < 69; ++i) ASSERT_EQ(b[i], original[i]) << "byte " << i;
}

// Also over a file that anyone could read (one copied in from elsewhere):
// the passwords written into it later stay the owner's.
TEST_F(SystemParametersTest, FileIsCreatedForItsOwnerOnly) {
  for (bool existing : {false, true}) {
    std::string file = folder_.file("SYSPARMS.IDX");
    // The second round must not find the file made by the first, which already has the narrow
    // mode.
    std::remove(file.c_str());
    if (existing) {
      // Shorter than a block and readable by others. The mode passed when opening a file counts
      // only if the file is created, so here it must be narrowed separately.
      write_bytes(file, std::vector<uint8_t>(100, 'x'));
      ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    }
    Block b;
    build_default_block(b.data(), 'C', 2, 0, colour_defaults);
    ASSERT_EQ(create_parameters_file(b.data()), 1);
    struct stat info;
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << existing;
    EXPECT_EQ(read_bytes(file), std::vector<uint8_t>(b.begin(), b.end())) << existing;
  }
}

TEST_F(SystemParametersTest, WriteBackNeedsAnExistingFile) {
  Block b{};
  // 0 means not written, and the next check makes sure that no file was created on the way.
  EXPECT_EQ(write_parameters_block(b.data()), 0);
  EXPECT_NE(access(folder_.file("SYSPARMS.IDX").c_str(), F_OK), 0);
  b[5] = 'Q';
  save(Block{});
  EXPECT_EQ(write_parameters_block(b.data()), 1);
  EXPECT_EQ(read_bytes(folder_.file("SYSPARMS.IDX"))[5], 'Q');
  Block read;
  // Reading returns the number of bytes read, 512 for a whole block.
  EXPECT_EQ(read_parameters_block(read.data()), 512);
  EXPECT_EQ(read[5], 'Q');
}

// Each colour setting: its word in the file and its value in the colour and
// the black/white set.
TEST_F(SystemParametersTest, ColourSettingsByWordAndSet) {
  using P = SystemParameters;
  struct Row {
    int offset;
    int16_t P::*setting;
    int16_t colour, black_white;
  } rows[] = {
      {150, &P::screen_fg, 7, 7},       {152, &P::screen_bg, 0, 0},
      {154, &P::menu_text_fg, 7, 7},    {156, &P::menu_text_bg, 0, 0},
      {158, &P::menu_bold_fg, 15, 0},   {160, &P::menu_bold_bg, 4, 7},
      {162, &P::menu_border_fg, 2, 7},  {164, &P::menu_border_bg, 0, 0},
      {166, &P::menu_title_fg, 15, 15}, {168, &P::text_fg, 15, 7},
      {170, &P::text_bg, 0, 0},         {172, &P::bold_fg, 15, 0},
      {174, &P::bold_bg, 4, 7},         {176, &P::border_fg, 2, 7},
      {178, &P::border_bg, 0, 0},       {180, &P::title_fg, 15, 15},
      {182, &P::help_text_fg, 14, 7},   {184, &P::help_text_bg, 0, 0},
      {186, &P::help_bold_fg, 14, 0},   {188, &P::help_bold_bg, 4, 7},
      {190, &P::help_border_fg, 15, 0}, {192, &P::help_border_bg, 4, 7},
      {194, &P::plot_data, 15, 15},     {196, &P::plot_selection, 12, 15},
      {198, &P::plot_price, 12, 7},     {200, &P::plot_close, 15, 15},
      {202, &P::plot_ranges, 7, 7},     {204, &P::plot_bands, 14, 7},
      {206, &P::plot_within, 2, 7},     {208, &P::plot_outside, 15, 15},
  };
  Block b{};
  // Each word holds its own offset, so a member tied to the wrong word shows which word it got.
  for (const Row& r : rows) put_s16(b.data(), r.offset, static_cast<int16_t>(r.offset));
  FieldBuffers fields{};
  unpack_parameters(b.data(), fields, 0);
  for (const Row& r : rows) EXPECT_EQ(system_parameters.*r.setting, r.offset) << r.offset;
  set_colours(system_parameters, colour_defaults);
  for (const Row& r : rows) EXPECT_EQ(system_parameters.*r.setting, r.colour) << r.offset;
  set_colours(system_parameters, black_white_defaults);
  for (const Row& r : rows) EXPECT_EQ(system_parameters.*r.setting, r.black_white) << r.offset;
  // Starts from zeros, so the values found below can only come from system_parameters, which holds
  // the black/white set by now.
  Block packed{};
  pack_parameters(packed.data(), fields);
  for (const Row& r : rows) EXPECT_EQ(get_u16(packed.data(), r.offset), r.black_white) << r.offset;
}

TEST_F(SystemParametersTest, SetColoursFromASet) {
  set_colours(system_parameters, black_white_defaults);
  EXPECT_EQ(system_parameters.menu_bold_fg, 0);
  EXPECT_EQ(system_parameters.help_border_bg, 7);
  // The second set must replace what the first one left.
  set_colours(system_parameters, colour_defaults);
  EXPECT_EQ(system_parameters.help_text_fg, 14);
  EXPECT_EQ(system_parameters.plot_selection, 12);
}

}  // namespace
