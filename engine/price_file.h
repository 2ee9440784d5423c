// The price history file of one security and its name.
//
// Name: data path (ending in a backslash) + ticker + ".DAT"; a ticker that is
// exactly AUX, CON, PRN or NUL (first 8 characters) gets "XX" before ".DAT".
// A ticker that holds anything but DOS file-name characters (letters,
// digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~) gives no name at all: tickers
// come from files other programs wrote and must not steer the path.
//
// Layout, 512-byte blocks, block b at byte (b - 1) * 512, words low byte
// first in the suite's signed form (get_s16 / put_s16):
//   block 1, the header:
//     0   8  symbol (written here, not read)
//     8  36  security name, zero-padded
//     44  1  security type (written here, not read)
//     45  2  market (written here, not read)
//     47  2  first day: day number of the first stored weekday
//     49  2  last day: day number of the last stored weekday
//     51 461 zero
//   blocks 2 on: 15-byte day records, 34 to a block (bytes 510, 511 unused).
//     Day D is record n = weekday_index(D) - weekday_index(first day) + 1, in
//     block (n - 1) / 34 + 2 at byte 15 * ((n - 1) mod 34). Every weekday from
//     the first day on has a record, holidays included.
//   day record: high, low, close as (whole word, ten-thousandths word) pairs
//     at 0, 4, 8; volume, unsigned 24 bits low byte first, at 12. A record
//     never filled holds zeros; one whose high whole part is 8224 (two
//     spaces) is an unfilled record too.
#pragma once

#include <cstdint>

constexpr int price_name_offset = 8;
constexpr int price_name_width = 36;
constexpr int price_type_offset = 44;
constexpr int price_market_offset = 45;
constexpr int price_first_day_offset = 47;
constexpr int price_last_day_offset = 49;

constexpr int day_record_size = 15;
constexpr int day_records_per_block = 34;
constexpr int16_t unfilled_high_whole = 8224;
constexpr uint32_t max_stored_volume = 0xFFFFFF;

// Room for the data path (15 characters), the longest key (228), "XX.DAT"
// and the terminator.
constexpr int price_file_name_size = 256;

// A price as stored: whole + fraction / 10000, both signed.
struct StoredPrice {
  int16_t whole = 0;
  int16_t fraction = 0;
};

struct DayRecord {
  StoredPrice high, low, close;
  uint32_t volume = 0;
};

struct PriceHeader {
  char name[price_name_width + 1] = {};
  int16_t first_day = 0;
  int16_t last_day = 0;
};

// Where a day's record lies, for a file whose first day is `first_day`.
// requires: day >= first_day.
struct RecordPlace {
  int16_t block;
  int offset;
};
RecordPlace day_record_place(int first_day, int day);
// Where record n (from 1) lies.
RecordPlace record_place(int n);

bool ticker_is_safe(const char* ticker);
// The file name of `ticker` into `name` (price_file_name_size bytes); false,
// with `name` empty, when the ticker is unsafe or the name does not fit.
[[nodiscard]] bool price_file_name(const char* data_path, const char* ticker, char* name);

void decode_price_header(const uint8_t* block, PriceHeader& header);
// The whole header block; `type` and `market` may be empty texts.
void encode_price_header(uint8_t* block, const char* symbol, const PriceHeader& header,
                         const char* type, const char* market);

// requires: record[0 ... 14] exist.
DayRecord decode_day_record(const uint8_t* record);
void encode_day_record(uint8_t* record, const DayRecord& day);

// whole + fraction / 10000, rounded once to a 32-bit float.
float price_value(StoredPrice price);
