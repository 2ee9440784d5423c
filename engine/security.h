// The security list: the keyed file data_path + "SECLIST", one 128-byte
// record per security, keyed by the ticker symbol.
//
// Record layout, text fields without terminators (zero-padded as this
// system writes them):
//   field 1   0  8  symbol          field 6  48 1  op
//   field 2   8 35  name            field 7  49 1  status ("A" active)
//   field 3  43  1  security_type   field 8  50 8  first_date, as stored
//   field 4  44  2  market          field 9  58 8  not read
//   field 5  46  2  group           field 10 66 62 not read
// The readers ask keyed_op for fields 1 to 8 with the identity field map.
#pragma once

#include <cstdint>
#include <string>

constexpr int16_t security_record_length = 128;
constexpr int16_t security_field_count = 8;
// A key buffer holds the longest key (228 bytes) and its terminator.
constexpr int security_key_size = 229;
// Field f spans security_field_bounds[f] to security_field_bounds[f + 1].
extern const int16_t security_field_bounds[12];

// Fields 1 to 8, each with room for its width and a terminating zero.
struct SecurityRecord {
  char symbol[9];
  char name[36];
  char security_type[2];
  char market[3];
  char group[3];
  char op[2];
  char status[2];
  char first_date[9];
};

// The field map of the keyed-file calls on the security list: buffer i
// receives field field_map[i]. It holds the identity from the start (entry i
// is i, for i = 0 ... 21); the report program's start-up fills it again.
constexpr int field_map_size = 22;
extern int16_t field_map[field_map_size];

// The record's buffers by field number for keyed_op (entry 0 unused).
void security_field_buffers(SecurityRecord& record, char* buffers[security_field_count + 1]);

// keyed_op on the open keyed file with the eight fields of `record` through
// field_map; `key` has room for security_key_size bytes.
int16_t security_op(const char* letter, char* key, SecurityRecord& record);

// Opens (creating when missing) and closes data_path + "SECLIST". Open
// returns the handle of the .DAT file, negative when it failed
// (keyed_file.trouble tells why when the pair is locked).
[[nodiscard]] int16_t open_security_list();
// Opens it for reading only: nothing is written (keyed_open_for_reading).
[[nodiscard]] int16_t open_security_list_for_reading();
void close_security_list();

// data_path + "SECLIST", the base name of the pair.
std::string security_list_base_name();

// The ticker a record of `length` bytes holds in field 1: its text up to
// the first zero byte, trailing blanks dropped; empty when there is none.
std::string security_record_key(const uint8_t* record, int16_t length);

// A first date as the list stores it: MM/DD/YY, a valid date.
bool is_first_date_text(const std::string& text);

// What in a record of security_record_length bytes no security record
// holds, or the empty text: a symbol field that is empty or whose text (up
// to the first zero) holds a byte no ticker holds (a control byte, a blank
// inside, a byte above 126), a type or status that is neither an
// upper-case letter nor blank (zero or a space), a first date neither
// blank nor MM/DD/YY. A zeroed record and one filled with 0xFF both fail
// here; flipped bytes inside a name or a price cannot be told from data.
std::string security_record_damage(const uint8_t* record);
// The same for the symbol field alone.
std::string security_symbol_damage(const uint8_t* record);
