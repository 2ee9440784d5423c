// System parameters: the installation settings both programs load once at
// start-up from SYSPARMS.IDX into the program-wide `system_parameters`.
//
// SYSPARMS.IDX, current folder, one 512-byte block (words low byte first):
//   0..68    thirteen text fields, zero-padded, no terminator when full
//            (offsets and widths in `field_table`)
//   69..147  reserved, carried unchanged by every rewrite
//   148      setup_day, the day number of the first-time set-up
//   150..208 thirty colour words, in the order of the members of SystemParameters
//   210      format_marker, 253 when the file is complete
//   212..230 ten holiday day numbers (signed)
//   232..511 reserved, carried unchanged
// The file holds the user's service passwords in the clear (the suite's
// communications program reads them): it is created owner-only (0600) and the
// passwords are never shown unmasked, logged or printed.
#pragma once

#include <cstdint>

constexpr int field_count = 13;
constexpr int holiday_count = 10;
constexpr int colour_count = 30;
constexpr int16_t complete_format_marker = 253;

constexpr int setup_day_offset = 148;
constexpr int colours_offset = 150;
constexpr int format_marker_offset = 210;
constexpr int holidays_offset = 212;

// Field k (1 to 13) spans field_table[k] to field_table[k + 1] (exclusive).
constexpr int16_t field_table[field_count + 2] = {0,  0,  14, 17, 20, 24, 28, 42,
                                                  48, 54, 56, 66, 67, 68, 69};
constexpr int field_offset(int k) { return field_table[k]; }
constexpr int field_width(int k) { return field_table[k + 1] - field_table[k]; }
constexpr int max_field_width = 14;

// One temporary buffer per text field (index 0 is field 1), each with room for
// the widest field and its terminator.
using FieldBuffers = char[field_count][max_field_width + 1];

// Index into the holidays, in the order of the Holiday Designation form.
enum HolidayIndex {
  new_years_day = 0,
  washingtons_birthday,
  good_friday,
  memorial_day,
  independence_day,
  labor_day,
  thanksgiving_day,
  christmas_day,
  other_holiday_1,
  other_holiday_2,
};

// The colour sets of first-time set-up and of colour selection's resets, in
// file order (word 150 + 2 * position).
using ColourSet = int16_t[colour_count];
extern const ColourSet colour_defaults;
extern const ColourSet black_white_defaults;

struct SystemParameters {
  // The thirteen text settings, zero-terminated.
  char data_path[16];  // always ends in a backslash once loaded
  char graphics_board[4];
  char printer_type[4];
  char comm_port[5];
  char baud_rate[5];
  char phone_number[15];
  char dial_data_user_id[7];
  char dial_data_password[7];
  char dial_data_charge_code[3];
  char dow_jones_password[11];
  char network_code[2];
  char modify_colours[2];
  char modify_holidays[2];

  // Derived by apply_parameters.
  int16_t port_index;     // "COM1" 0, "COM2" 1
  int16_t baud_value;     // leading digits of baud_rate
  char dial_data_logon[17];  // user id, blank, password, blank, charge code
  int16_t network_index;  // network_code - 'A', 0 when negative

  // The thirty colour settings, in file order.
  int16_t screen_fg, screen_bg;
  int16_t menu_text_fg, menu_text_bg;
  int16_t menu_bold_fg, menu_bold_bg;
  int16_t menu_border_fg, menu_border_bg;
  int16_t menu_title_fg;
  int16_t text_fg, text_bg;
  int16_t bold_fg, bold_bg;
  int16_t border_fg, border_bg;
  int16_t title_fg;
  int16_t help_text_fg, help_text_bg;
  int16_t help_bold_fg, help_bold_bg;
  int16_t help_border_fg, help_border_bg;
  int16_t plot_data, plot_selection, plot_price, plot_close;
  int16_t plot_ranges, plot_bands, plot_within, plot_outside;

  int16_t format_marker;
  int16_t holidays[holiday_count];
};

// The colour settings by file position: colour_members[i] is word 150 + 2 * i.
extern int16_t SystemParameters::* const colour_members[colour_count];
// Sets all thirty colour settings from a set.
void set_colours(SystemParameters& parameters, const ColourSet& set);

// The program-wide settings; empty and all 0 until loaded.
extern SystemParameters system_parameters;

// Copies from the offset until a zero byte or `width` characters, then
// terminates `destination` (room for width + 1).
void get_field_text(const uint8_t* block, int offset, int width, char* destination);
// Writes the text from the offset, cut at `width`, then zero bytes up to width.
void put_field_text(uint8_t* block, int offset, const char* text, int width);

// with_text != 0: the thirteen texts into `fields`; always: colours,
// format_marker and holidays into system_parameters.
void unpack_parameters(const uint8_t* block, FieldBuffers& fields, int16_t with_text);
// The texts into system_parameters, and the derived values.
void apply_parameters(const FieldBuffers& fields);
// Texts, colours, 253 and holidays into the block; every other byte is kept.
void pack_parameters(uint8_t* block, const FieldBuffers& fields);

// The default block of the first-time set-up: drive letter of `drive`,
// graphics board of `adapter_code`, the colour set `colours`, set-up day
// `setup_day`, the 1990 holidays.
void build_default_block(uint8_t* block, char drive, int16_t adapter_code, int16_t setup_day,
                         const ColourSet& colours);
// Words 212 to 226 of the default block: the eight named holidays of 1990,
// each made as a date text in `date_order` and read back as its day number.
// The two free holidays (words 228, 230) are left as they are.
void build_default_holidays(uint8_t* block);

// Reads block 1 of SYSPARMS.IDX into `block`, zero past the end of a short
// file. The file is opened read-write, or read-only when that is refused (a
// read-only installation still loads). Returns the bytes read; 0 or less when
// missing or unreadable.
[[nodiscard]] int16_t read_parameters_block(uint8_t* block);
// Writes block 1 into an existing SYSPARMS.IDX; returns 1 when written, 0 when
// the file does not open read-write.
[[nodiscard]] int16_t write_parameters_block(const uint8_t* block);
// Creates SYSPARMS.IDX owner-only, replacing any file of that name, and
// writes the block; 1 when written.
[[nodiscard]] int16_t create_parameters_file(const uint8_t* block);

// Fills system_parameters from SYSPARMS.IDX; false, leaving everything empty,
// when the file is missing or unreadable.
[[nodiscard]] bool read_system_parameters();
// Start-up load of both programs: read_system_parameters, then the holiday
// reminder when the file was read.
void load_system_parameters();
