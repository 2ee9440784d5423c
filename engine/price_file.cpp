/*
 * Converts between the bytes of a price file and the values the program works with, and works out
 * file names and record positions. Nothing here opens a file or keeps state: callers pass in the
 * blocks and buffers, which must be large enough. To read a day, a caller builds the name from the
 * ticker, decodes the header block for the first day, turns the day into a block and offset,
 * decodes the record there and converts its prices to floats. The encoding functions write the
 * same layout back.
 */
#include "engine/price_file.h"

#include <array>
#include <cassert>
#include <cstring>

#include "engine/trading_days.h"
#include "files/blocks.h"

namespace {

bool is_name_character(unsigned char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  // strchr also finds the terminating zero of its string, so without the test for 0 a zero byte
  // would count as a name character.
  return c != 0 && std::strchr("!#$%&'()-@^_`{}~", c) != nullptr;
}

bool is_device_name(const char* ticker) {
  static const char* const devices[] = {"AUX", "CON", "PRN", "NUL"};
  for (const char* device : devices) {
    // The compare takes in the terminator of the three-letter name, so only the exact ticker
    // matches: "CON" does, "CONX" differs at its fourth character.
    if (std::strncmp(ticker, device, 8) == 0) return true;
  }
  return false;
}

// Prices are read for every day loaded. When both words are in the common
// form (high bytes below 128: whole part and fraction not negative), they
// are the two halves of the four bytes read as one little-endian number.
StoredPrice get_price(const uint8_t* record, int offset) {
  const uint8_t* b = record + offset;
  // The top byte is widened to unsigned before the shift; as an int, a value of 128 or more would
  // run into the sign bit.
  const uint32_t bytes = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
  if ((bytes & 0x80008000u) == 0)
    return {static_cast<int16_t>(bytes & 0xFFFF), static_cast<int16_t>(bytes >> 16)};
  return {get_s16(record, offset), get_s16(record, offset + 2)};
}

void put_price(uint8_t* record, int offset, StoredPrice price) {
  put_s16(record, offset, price.whole);
  put_s16(record, offset + 2, price.fraction);
}

// f / 10000 for the fractions 0 ... 9999 that prices hold, divided once at
// compile time into the same correctly rounded doubles a division at run
// time gives: three divisions for every day loaded were a good part of the
// load's time.
constexpr int tabled_fractions = 10000;
constexpr std::array<double, tabled_fractions> fraction_values = [] {
  std::array<double, tabled_fractions> values{};
  for (int f = 0; f < tabled_fractions; ++f) values[f] = f / 10000.0;
  return values;
}();

void put_text(uint8_t* block, int offset, const char* text, int width) {
  for (int i = 0; i < width; ++i) {
    // At the end of the text the pointer stays on its terminator, so the rest of the field becomes
    // zeros. A text that fills the width is stored without a terminator.
    block[offset + i] = *text ? static_cast<uint8_t>(*text++) : 0;
  }
}

}  // namespace

RecordPlace day_record_place(int first_day, int day) {
  assert(day >= first_day);
  return record_place(weekday_index(day) - weekday_index(first_day) + 1);
}

RecordPlace record_place(int n) {
  // Record 34 gives block 2, offset 495; record 35 gives block 3, offset 0.
  return {static_cast<int16_t>((n - 1) / day_records_per_block + 2),
          day_record_size * ((n - 1) % day_records_per_block)};
}

bool ticker_is_safe(const char* ticker) {
  if (*ticker == 0) return false;
  for (const char* c = ticker; *c; ++c) {
    if (!is_name_character(static_cast<unsigned char>(*c))) return false;
  }
  return true;
}

bool price_file_name(const char* data_path, const char* ticker, char* name) {
  name[0] = 0;
  if (!ticker_is_safe(ticker)) return false;
  const char* suffix = is_device_name(ticker) ? "XX.DAT" : ".DAT";
  size_t length = std::strlen(data_path) + std::strlen(ticker) + std::strlen(suffix);
  // The length leaves out the terminator, so a name of 255 characters is the longest that fits.
  if (length >= price_file_name_size) return false;
  std::strcpy(name, data_path);
  std::strcat(name, ticker);
  std::strcat(name, suffix);
  return true;
}

void decode_price_header(const uint8_t* block, PriceHeader& header) {
  int i = 0;
  for (; i < price_name_width && block[price_name_offset + i] != 0; ++i) {
    header.name[i] = static_cast<char>(block[price_name_offset + i]);
  }
  // A name of all 36 characters ends the loop at i = 36, the last element of header.name.
  header.name[i] = 0;
  header.first_day = get_s16(block, price_first_day_offset);
  header.last_day = get_s16(block, price_last_day_offset);
}

void encode_price_header(uint8_t* block, const char* symbol, const PriceHeader& header,
                         const char* type, const char* market) {
  std::memset(block, 0, 512);
  put_text(block, 0, symbol, 8);
  put_text(block, price_name_offset, header.name, price_name_width);
  put_text(block, price_type_offset, type, 1);
  put_text(block, price_market_offset, market, 2);
  put_s16(block, price_first_day_offset, header.first_day);
  put_s16(block, price_last_day_offset, header.last_day);
}

DayRecord decode_day_record(const uint8_t* record) {
  DayRecord day;
  day.high = get_price(record, 0);
  day.low = get_price(record, 4);
  day.close = get_price(record, 8);
  day.volume = record[12] | record[13] << 8 | static_cast<uint32_t>(record[14]) << 16;
  return day;
}

void encode_day_record(uint8_t* record, const DayRecord& day) {
  put_price(record, 0, day.high);
  put_price(record, 4, day.low);
  put_price(record, 8, day.close);
  // Only the low 24 bits are kept, so the volume must not exceed max_stored_volume.
  record[12] = static_cast<uint8_t>(day.volume);
  record[13] = static_cast<uint8_t>(day.volume >> 8);
  record[14] = static_cast<uint8_t>(day.volume >> 16);
}

float price_value(StoredPrice price) {
  const int f = price.fraction;
  // The range check keeps the index inside the table; a negative fraction or one of 10000 and up
  // is divided here instead. Whole 12 with fraction 3750 gives 12.375.
  const double fraction = f >= 0 && f < tabled_fractions ? fraction_values[f] : f / 10000.0;
  return static_cast<float>(price.whole + fraction);
}
