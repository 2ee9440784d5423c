/*
 * Opens, reads, writes and closes the security list through keyed_op, and checks raw records for
 * damage. The keyed_op calls share one table of field bounds and one field map, so the record
 * layout is fixed in a single place. The damage checks work on the raw bytes with the same bounds
 * and need no open file. They return a phrase for a message, or empty text when nothing is wrong.
 */
#include "engine/security.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "files/keyed_file.h"
#include "lib/dates.h"
#include "lib/sysparms.h"

// Callers size keys by security_key_size, while open and close here use key_buffer_size; both
// kinds of buffer go to keyed_op, so the sizes must agree.
static_assert(security_key_size == key_buffer_size);

// Entry 0 only pads the table, as fields count from 1. A width is the difference of neighbours:
// field 2 is 43 - 8 = 35 bytes. The last entry must equal security_record_length.
const int16_t security_field_bounds[12] = {0, 0, 8, 43, 44, 46, 48, 49, 50, 58, 66, 128};

int16_t field_map[field_map_size] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                     11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};

// The pointers lead into `record` itself, so they are valid only as long as it lives.
void security_field_buffers(SecurityRecord& record, char* buffers[security_field_count + 1]) {
  buffers[0] = nullptr;
  buffers[1] = record.symbol;
  buffers[2] = record.name;
  buffers[3] = record.security_type;
  buffers[4] = record.market;
  buffers[5] = record.group;
  buffers[6] = record.op;
  buffers[7] = record.status;
  buffers[8] = record.first_date;
}

int16_t security_op(const char* letter, char* key, SecurityRecord& record) {
  char* buffers[security_field_count + 1];
  security_field_buffers(record, buffers);
  return keyed_op(letter, key, security_field_count, buffers, security_field_bounds, field_map,
                  security_record_length);
}

std::string security_list_base_name() {
  // No separator is added, so data_path must end in one: "D:\" gives "D:\SECLIST".
  return std::string(system_parameters.data_path) + "SECLIST";
}

int16_t open_security_list() {
  // keyed_op takes a writable key, so the name is copied into a full-size key buffer first.
  char base_name[key_buffer_size];
  std::snprintf(base_name, sizeof base_name, "%s", security_list_base_name().c_str());
  return keyed_op("O", base_name, 0, nullptr, security_field_bounds, field_map,
                  security_record_length);
}

int16_t open_security_list_for_reading() {
  return keyed_open_for_reading(security_list_base_name().c_str());
}

std::string security_record_key(const uint8_t* record, int16_t length) {
  // Stops at the end of the symbol field (8) or of a shorter record, whichever comes first.
  int width = std::min<int>(length, security_field_bounds[2]);
  // A ticker of eight characters has no terminator, hence strnlen rather than strlen.
  std::string key(reinterpret_cast<const char*>(record),
                  strnlen(reinterpret_cast<const char*>(record), width));
  while (!key.empty() && key.back() == ' ') key.pop_back();
  return key;
}

bool is_first_date_text(const std::string& text) {
  int16_t year = 0, month = 0, day = 0;
  // The size test must come first, since it makes the two index accesses valid.
  return text.size() == 8 && text[2] == '/' && text[5] == '/' &&
         parse_mdy_date(text.c_str(), year, month, day) == 0;
}

namespace {

bool is_blank(uint8_t byte) { return byte == 0 || byte == ' '; }

// A one-letter field: an upper-case ASCII letter or blank.
bool is_letter_field(uint8_t byte) { return is_blank(byte) || (byte >= 'A' && byte <= 'Z'); }

std::string byte_text(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", byte);
  return text;
}

}  // namespace

std::string security_symbol_damage(const uint8_t* record) {
  std::string symbol = security_record_key(record, security_record_length);
  if (symbol.empty()) return "its symbol field is empty";
  // The unsigned type matters: as a signed char, a byte such as 0xE9 would be negative and pass
  // for a control byte in the comparison. Trailing blanks are already gone, so a blank found here
  // stands before or inside the ticker.
  for (unsigned char byte : symbol) {
    if (byte <= ' ' || byte > '~')
      return "its symbol field holds the byte " + byte_text(byte) + ", which no ticker holds";
  }
  return "";
}

// Checks symbol, type, status and first date in that order and reports only the first damage
// found.
std::string security_record_damage(const uint8_t* record) {
  std::string symbol = security_symbol_damage(record);
  if (!symbol.empty()) return symbol;
  const struct {
    int field;
    const char* caption;
  } letters[] = {{3, "type"}, {7, "status"}};
  for (const auto& letter : letters) {
    uint8_t byte = record[security_field_bounds[letter.field]];
    if (!is_letter_field(byte))
      return std::string("its ") + letter.caption + " is the byte " + byte_text(byte) +
             ", not an upper-case letter or blank";
  }
  const uint8_t* date = record + security_field_bounds[8];
  const int date_width = security_field_bounds[9] - security_field_bounds[8];
  // Zeros and spaces may be mixed here; the date counts as blank if all eight bytes are one or the
  // other.
  if (std::all_of(date, date + date_width, is_blank)) return "";
  std::string text(reinterpret_cast<const char*>(date),
                   strnlen(reinterpret_cast<const char*>(date), date_width));
  // The date is quoted in the message only when each byte is printable, so "13/45/99" appears as
  // text while control bytes stay out of the output.
  bool printable = std::all_of(text.begin(), text.end(),
                               [](unsigned char c) { return c >= ' ' && c <= '~'; });
  if (!is_first_date_text(text))
    return "its first date " + (printable ? "\"" + text + "\"" : std::string("holds bytes")) +
           " is not blank or a date MM/DD/YY";
  return "";
}

void close_security_list() {
  char key[key_buffer_size] = "";
  keyed_op("C", key, 0, nullptr, security_field_bounds, field_map, security_record_length);
}
