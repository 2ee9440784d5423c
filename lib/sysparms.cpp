/*
 * Moves the installation settings between one disk block, temporary text buffers and
 * system_parameters. Loading runs read_parameters_block, unpack_parameters and apply_parameters in
 * that order: unpacking puts colours and holidays straight into system_parameters, while the texts
 * wait in FieldBuffers until apply_parameters copies them and derives the numbers. pack_parameters
 * goes the other way, taking texts from the buffers but colours and holidays from
 * system_parameters, so both must be filled first. It replaces only its own parts of the block, so
 * the block must already hold what the file had elsewhere.
 */
#include "lib/sysparms.h"

#include <cstdio>
#include <cstring>

#include "files/blocks.h"
#include "lib/dates.h"
#include "lib/holiday_reminder.h"
#include "platform/dos_files.h"

SystemParameters system_parameters{};

// The order is the file layout: entry i is stored at byte colours_offset + 2 * i, so plot_data, at
// position 22, lies at 194. Moving an entry changes the meaning of existing files and of both
// default sets below.
int16_t SystemParameters::* const colour_members[colour_count] = {
    &SystemParameters::screen_fg,      &SystemParameters::screen_bg,
    &SystemParameters::menu_text_fg,   &SystemParameters::menu_text_bg,
    &SystemParameters::menu_bold_fg,   &SystemParameters::menu_bold_bg,
    &SystemParameters::menu_border_fg, &SystemParameters::menu_border_bg,
    &SystemParameters::menu_title_fg,  &SystemParameters::text_fg,
    &SystemParameters::text_bg,        &SystemParameters::bold_fg,
    &SystemParameters::bold_bg,        &SystemParameters::border_fg,
    &SystemParameters::border_bg,      &SystemParameters::title_fg,
    &SystemParameters::help_text_fg,   &SystemParameters::help_text_bg,
    &SystemParameters::help_bold_fg,   &SystemParameters::help_bold_bg,
    &SystemParameters::help_border_fg, &SystemParameters::help_border_bg,
    &SystemParameters::plot_data,      &SystemParameters::plot_selection,
    &SystemParameters::plot_price,     &SystemParameters::plot_close,
    &SystemParameters::plot_ranges,    &SystemParameters::plot_bands,
    &SystemParameters::plot_within,    &SystemParameters::plot_outside,
};

const ColourSet colour_defaults = {7, 0, 7, 0, 15, 4, 2, 0, 15, 15, 0, 15, 4, 2, 0,
                                   15, 14, 0, 14, 4, 15, 4, 15, 12, 12, 15, 7, 14, 2, 15};
// The three bold pairs stand out by inversion here: 0 on 7, where colour_defaults has 15 or 14 on
// 4.
const ColourSet black_white_defaults = {7, 0, 7, 0, 0, 7, 7, 0, 15, 7, 0, 0, 7, 7, 0,
                                        15, 7, 0, 0, 7, 0, 7, 15, 15, 7, 15, 7, 7, 7, 15};

namespace {

const char parameters_file_name[] = "SYSPARMS.IDX";
constexpr unsigned owner_only = 0600;

// The eight named holidays of 1990 that the first-time set-up stores, as
// month and day.
constexpr int named_holidays = 8;
const char* const default_holiday_months[named_holidays] = {"01", "02", "04", "05",
                                                            "07", "09", "11", "12"};
const char* const default_holiday_days[named_holidays] = {"01", "19", "13", "28",
                                                          "04", "03", "22", "25"};
const char default_holiday_year[] = "90";

// A code without a case gives an empty text, which put_field_text stores as zero bytes. The four
// names fill the three-byte field exactly, leaving no terminator in the file.
const char* graphics_code(int16_t adapter_code) {
  switch (adapter_code) {
    case 1: return "HER";
    case 2: return "CGA";
    case 3: return "EGA";
    case 5: return "VGA";
    default: return "";
  }
}

int16_t open_parameters_file() {
  int16_t handle = dos_open(parameters_file_name, DosAccess::read_write);
  if (handle < 0) handle = dos_open(parameters_file_name, DosAccess::read_only);
  return handle;
}

// Copies a text into a member of `width` + 1 bytes, cut at the width.
void set_text(char* member, int width, const char* text) {
  std::snprintf(member, static_cast<size_t>(width) + 1, "%s", text);
}

// A full field of 14 characters still fits: the added backslash goes to path[14] and the
// terminator to path[15], the last byte of data_path. An empty field becomes a lone backslash.
void apply_data_path(const char* field) {
  char* path = system_parameters.data_path;
  set_text(path, field_width(1), field);
  size_t length = std::strlen(path);
  if (length == 0 || path[length - 1] != '\\') {
    path[length] = '\\';
    path[length + 1] = '\0';
  }
}

// Stops at the first character that is not a digit, so "12x" gives 12, and a text without leading
// digits gives 0. The result is narrowed without a check, which holds because the one caller
// passes at most four characters, so at most 9999.
int16_t leading_number(const char* text) {
  while (*text == ' ') ++text;
  int value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) value = value * 10 + (*text - '0');
  return static_cast<int16_t>(value);
}

}  // namespace

void set_colours(SystemParameters& parameters, const ColourSet& set) {
  for (int i = 0; i < colour_count; ++i) parameters.*colour_members[i] = set[i];
}

void get_field_text(const uint8_t* block, int offset, int width, char* destination) {
  int i = 0;
  for (; i < width && block[offset + i] != 0; ++i) destination[i] = static_cast<char>(block[offset + i]);
  destination[i] = '\0';
}

// The zero fill wipes the tail of a longer earlier text: "300" written over "1200" leaves its
// three digits and a zero byte.
void put_field_text(uint8_t* block, int offset, const char* text, int width) {
  int i = 0;
  for (; i < width && text[i] != '\0'; ++i) block[offset + i] = static_cast<uint8_t>(text[i]);
  for (; i < width; ++i) block[offset + i] = 0;
}

void unpack_parameters(const uint8_t* block, FieldBuffers& fields, int16_t with_text) {
  if (with_text != 0) {
    for (int k = 1; k <= field_count; ++k)
      get_field_text(block, field_offset(k), field_width(k), fields[k - 1]);
  }
  for (int i = 0; i < colour_count; ++i)
    system_parameters.*colour_members[i] = get_u16(block, colours_offset + 2 * i);
  system_parameters.format_marker = get_u16(block, format_marker_offset);
  for (int i = 0; i < holiday_count; ++i)
    system_parameters.holidays[i] = get_s16(block, holidays_offset + 2 * i);
}

void apply_parameters(const FieldBuffers& fields) {
  SystemParameters& p = system_parameters;
  apply_data_path(fields[0]);
  set_text(p.graphics_board, field_width(2), fields[1]);
  set_text(p.printer_type, field_width(3), fields[2]);
  set_text(p.comm_port, field_width(4), fields[3]);
  // A port text shorter than "COMx" gives the first port.
  p.port_index = std::strlen(p.comm_port) == 4 ? static_cast<int16_t>(p.comm_port[3] - '1') : 0;
  set_text(p.baud_rate, field_width(5), fields[4]);
  p.baud_value = leading_number(p.baud_rate);
  set_text(p.phone_number, field_width(6), fields[5]);
  set_text(p.dial_data_user_id, field_width(7), fields[6]);
  set_text(p.dial_data_password, field_width(8), fields[7]);
  set_text(p.dial_data_charge_code, field_width(9), fields[8]);
  // The parts take at most 6 + 1 + 6 + 1 + 2 characters, which with the terminator fill the 17
  // bytes exactly. An empty part still keeps its blanks.
  std::snprintf(p.dial_data_logon, sizeof p.dial_data_logon, "%s %s %s", p.dial_data_user_id,
                p.dial_data_password, p.dial_data_charge_code);
  set_text(p.dow_jones_password, field_width(10), fields[9]);
  set_text(p.network_code, field_width(11), fields[10]);
  // The cast keeps a byte above 127 from turning negative. "E" gives 4; an empty code gives 0 -
  // 65, which becomes 0 below.
  int network = static_cast<unsigned char>(p.network_code[0]) - 'A';
  p.network_index = static_cast<int16_t>(network < 0 ? 0 : network);
  set_text(p.modify_colours, field_width(12), fields[11]);
  set_text(p.modify_holidays, field_width(13), fields[12]);
}

void pack_parameters(uint8_t* block, const FieldBuffers& fields) {
  for (int k = 1; k <= field_count; ++k)
    put_field_text(block, field_offset(k), fields[k - 1], field_width(k));
  for (int i = 0; i < colour_count; ++i)
    put_s16(block, colours_offset + 2 * i, system_parameters.*colour_members[i]);
  put_s16(block, format_marker_offset, complete_format_marker);
  for (int i = 0; i < holiday_count; ++i)
    put_s16(block, holidays_offset + 2 * i, system_parameters.holidays[i]);
}

void build_default_block(uint8_t* block, char drive, int16_t adapter_code, int16_t setup_day,
                         const ColourSet& colours) {
  std::memset(block, 0, block_size);
  block[0] = static_cast<uint8_t>(drive);
  // Field 1 is 14 bytes wide and the drive letter takes the first, which leaves 13. Drive C gives
  // "C:\ZEL\DATA"; apply_data_path adds the final backslash on loading.
  put_field_text(block, 1, ":\\ZEL\\DATA", 13);
  put_field_text(block, field_offset(2), graphics_code(adapter_code), field_width(2));
  put_field_text(block, field_offset(4), "COM1", field_width(4));
  put_field_text(block, field_offset(5), "1200", field_width(5));
  put_field_text(block, field_offset(11), "E", field_width(11));
  put_field_text(block, field_offset(12), "N", field_width(12));
  put_field_text(block, field_offset(13), "N", field_width(13));
  // pack_parameters does not touch this word, so the day survives when a block that was read is
  // packed and written again.
  put_s16(block, setup_day_offset, setup_day);
  for (int i = 0; i < colour_count; ++i) put_s16(block, colours_offset + 2 * i, colours[i]);
  put_s16(block, format_marker_offset, complete_format_marker);
  build_default_holidays(block);
}

void build_default_holidays(uint8_t* block) {
  for (int i = 0; i < named_holidays; ++i) {
    const char* part[3] = {};
    for (int k = 0; k < 3; ++k) {
      // The first three characters of date_order give the order of the parts and the fourth the
      // separator. With M, D, Y and a slash the second holiday becomes "02/19/90". A letter other
      // than M or D takes the year.
      switch (date_order[k]) {
        case 'M':
          part[k] = default_holiday_months[i];
          break;
        case 'D':
          part[k] = default_holiday_days[i];
          break;
        default:
          part[k] = default_holiday_year;
          break;
      }
    }
    char text[16];
    std::snprintf(text, sizeof text, "%s%c%s%c%s", part[0], date_order[3], part[1], date_order[3],
                  part[2]);
    put_s16(block, holidays_offset + 2 * i, text_to_day(text));
  }
}

int16_t read_parameters_block(uint8_t* block) {
  // Cleared before the open, so the block is all zero even when the file does not open.
  std::memset(block, 0, block_size);
  int16_t handle = open_parameters_file();
  if (handle < 0) return handle;
  int16_t read = read_block(handle, 1, block);
  dos_close(handle);
  return read;
}

// Opens the file directly, without the read-only retry of open_parameters_file, because a handle
// that cannot write is of no use here. A short write counts as a failure.
int16_t write_parameters_block(const uint8_t* block) {
  int16_t handle = dos_open(parameters_file_name, DosAccess::read_write);
  if (handle < 0) return 0;
  int16_t written = write_block(handle, 1, block);
  dos_close(handle);
  return written == block_size ? 1 : 0;
}

int16_t create_parameters_file(const uint8_t* block) {
  // Creating over an existing file would keep that file's permissions.
  // No file to delete is the usual case; a file that stays makes the create fail.
  (void)dos_delete(parameters_file_name);
  int16_t handle = dos_create(parameters_file_name, owner_only);
  if (handle < 0) return 0;
  int16_t written = write_block(handle, 1, block);
  dos_close(handle);
  return written == block_size ? 1 : 0;
}

bool read_system_parameters() {
  // Empty until read, also when a program runs again in the same process.
  system_parameters = SystemParameters{};
  FieldBuffers fields{};
  uint8_t block[block_size];
  if (read_parameters_block(block) <= 0) return false;
  unpack_parameters(block, fields, 1);
  apply_parameters(fields);
  return true;
}

void load_system_parameters() {
  if (read_system_parameters()) holiday_reminder(today_day_number());
}
