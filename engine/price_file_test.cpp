/*
 * Checks the naming, placing and encoding of price files purely in memory, without opening a file.
 * The name tests cover accepted, refused and overlong tickers, and the place test follows records
 * across weekends and a block boundary. The record and header tests encode into a local buffer,
 * look at chosen bytes, then decode the same buffer and compare. Checking raw bytes as well
 * catches an encoder and a decoder that are wrong in the same way.
 */
#include "engine/price_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>

namespace {

TEST(PriceFileName, AppendsXxToTheFourDeviceNamesOnly) {
  struct Case {
    const char* ticker;
    const char* name;
  };
  // PRNT and CONSOLID begin with a device name, NU is the start of one and prn differs in case;
  // all four must keep the plain suffix.
  const Case cases[] = {
      {"IBM", "C:\\ZEL\\DATA\\IBM.DAT"},      {"PRN", "C:\\ZEL\\DATA\\PRNXX.DAT"},
      {"PRNT", "C:\\ZEL\\DATA\\PRNT.DAT"},    {"AUX", "C:\\ZEL\\DATA\\AUXXX.DAT"},
      {"CON", "C:\\ZEL\\DATA\\CONXX.DAT"},    {"NUL", "C:\\ZEL\\DATA\\NULXX.DAT"},
      {"prn", "C:\\ZEL\\DATA\\prn.DAT"},      {"CONSOLID", "C:\\ZEL\\DATA\\CONSOLID.DAT"},
      {"NU", "C:\\ZEL\\DATA\\NU.DAT"},        {"A-B_C$1", "C:\\ZEL\\DATA\\A-B_C$1.DAT"},
  };
  for (const Case& c : cases) {
    char name[price_file_name_size];
    // A refusal leaves name empty, so the test stops here instead of comparing it.
    ASSERT_TRUE(price_file_name("C:\\ZEL\\DATA\\", c.ticker, name)) << c.ticker;
    EXPECT_STREQ(name, c.name);
  }
}

TEST(PriceFileName, RefusesTickersThatAreNotPlainDosNames) {
  // The list covers the empty ticker, path and drive separators, dots, wildcards, blanks, control
  // characters and bytes above 127, which are negative where char is signed.
  const char* const refused[] = {
      "",      "..",    "..\\IBM", "SUB\\IBM", "SUB/IBM", "C:IBM", "A.B",    "IB M",
      "IB\tM", "\x01X", "\x7f",    "A*",       "A?",      "A<B",   "A|B",    "A\"B",
      "A;B",   "A,B",   "A+B",     "A=B",      "A[B]",    "\xe9T", "X\xff",
  };
  for (const char* ticker : refused) {
    // Starting with text in the buffer shows that a refusal clears it, not that it happened to be
    // empty.
    char name[price_file_name_size] = "stale";
    EXPECT_FALSE(ticker_is_safe(ticker)) << ticker;
    EXPECT_FALSE(price_file_name("D:\\", ticker, name)) << ticker;
    EXPECT_STREQ(name, "");
  }
}

TEST(PriceFileName, RefusesANameThatDoesNotFit) {
  // Each character is allowed, so length alone decides: 3 + 256 + 4 is 263, over the 255 that fit.
  std::string ticker(price_file_name_size, 'A');
  char name[price_file_name_size];
  EXPECT_FALSE(price_file_name("D:\\", ticker.c_str(), name));
}

TEST(DayRecordPlace, CountsWeekdaysFromTheFirstDay) {
  // First day 7000 is a Monday.
  struct Case {
    int day;
    int16_t block;
    int offset;
  };
  const Case cases[] = {
      {7000, 2, 0},
      {7001, 2, 15},
      {7007, 2, 75},           // the next Monday is record 6
      {7000 + 6 * 7 + 3, 2, 495},  // record 34, the last of block 2
      {7000 + 6 * 7 + 4, 3, 0},    // record 35
  };
  for (const Case& c : cases) {
    RecordPlace place = day_record_place(7000, c.day);
    EXPECT_EQ(place.block, c.block) << "day " << c.day;
    EXPECT_EQ(place.offset, c.offset) << "day " << c.day;
  }
  // A first day on a Wednesday: the Monday after is record 4.
  EXPECT_EQ(day_record_place(7002, 7007).offset, 45);
}

// High and low take the decoder's short path for non-negative words, while close, with both words
// negative, takes the get_s16 path. The volume is the largest that 24 bits hold, so its three
// bytes are all 0xFF.
TEST(DayRecord, RoundTripsPricesAndTheTwentyFourBitVolume) {
  DayRecord day;
  day.high = {169, 3750};
  day.low = {0, 625};
  day.close = {-300, -44};
  day.volume = max_stored_volume;
  uint8_t bytes[day_record_size] = {};
  encode_day_record(bytes, day);
  EXPECT_EQ(bytes[0], 169);
  EXPECT_EQ(bytes[12], 0xFF);
  EXPECT_EQ(bytes[14], 0xFF);
  DayRecord back = decode_day_record(bytes);
  EXPECT_EQ(back.high.whole, 169);
  EXPECT_EQ(back.high.fraction, 3750);
  EXPECT_EQ(back.low.fraction, 625);
  EXPECT_EQ(back.close.whole, -300);
  EXPECT_EQ(back.close.fraction, -44);
  EXPECT_EQ(back.volume, max_stored_volume);
  EXPECT_FLOAT_EQ(price_value(back.high), 169.375f);
  EXPECT_FLOAT_EQ(price_value(back.low), 0.0625f);
}

// Whole part and fraction in every form a word can take, each with each:
// the common form of both, one of them negative, and both negative.
TEST(DayRecord, RoundTripsEveryPairOfWordForms) {
  // 255 and 256 lie on either side of the carry into the high byte, and 32767 and -32768 are the
  // ends of the range.
  const int16_t words[] = {0, 1, 255, 256, 9999, 32767, -1, -255, -256, -300, -32768};
  for (int16_t whole : words) {
    for (int16_t fraction : words) {
      DayRecord day;
      day.high = {whole, fraction};
      // The swapped pair puts each word at the other position too, and tests the field at byte 4.
      day.low = {fraction, whole};
      uint8_t bytes[day_record_size] = {};
      encode_day_record(bytes, day);
      const DayRecord back = decode_day_record(bytes);
      ASSERT_EQ(back.high.whole, whole) << whole << ", " << fraction;
      ASSERT_EQ(back.high.fraction, fraction) << whole << ", " << fraction;
      ASSERT_EQ(back.low.whole, fraction) << whole << ", " << fraction;
      ASSERT_EQ(back.low.fraction, whole) << whole << ", " << fraction;
    }
  }
}

// The tabled fractions must give exactly what the division at run time gives.
TEST(PriceValue, IsTheWholePartPlusTheFractionDividedAtRunTime) {
  volatile double ten_thousand = 10000.0;  // keeps the division at run time
  for (int whole : {0, 1, 169, -300, 8224, 32767, -32768}) {
    // The full range of the word takes in the tabled fractions 0 to 9999 and those on both sides,
    // which price_value divides when called.
    for (int fraction = -32768; fraction <= 32767; ++fraction) {
      const StoredPrice price{static_cast<int16_t>(whole), static_cast<int16_t>(fraction)};
      const float expected = static_cast<float>(whole + fraction / ten_thousand);
      // Comparing bits demands the identical float, where a comparison with a tolerance would let
      // a rounding difference pass.
      ASSERT_EQ(std::bit_cast<uint32_t>(price_value(price)), std::bit_cast<uint32_t>(expected))
          << whole << " + " << fraction << " / 10000";
    }
  }
}

TEST(DayRecord, ReadsAFieldOfSpacesAsTheUnfilledMark) {
  uint8_t bytes[day_record_size];
  // Two spaces make the word 0x2020, which is 8224, and three make the volume 0x202020.
  std::fill(std::begin(bytes), std::end(bytes), ' ');
  DayRecord day = decode_day_record(bytes);
  EXPECT_EQ(day.high.whole, unfilled_high_whole);
  EXPECT_EQ(day.volume, 0x202020u);
}

TEST(PriceHeader, RoundTripsNameAndDaysAndCutsTheNameAtItsWidth) {
  PriceHeader header;
  // This text has exactly 36 characters, so it fills the field and leaves no zero before the type
  // byte at 44.
  std::snprintf(header.name, sizeof header.name, "%s", "INTERNATIONAL BUSINESS MACHINES CORP");
  header.first_day = -300;
  header.last_day = 4012;
  // Left unset on purpose of the check below: the zeros expected at bytes 3 and 51 must come from
  // encode_price_header.
  uint8_t block[512];
  encode_price_header(block, "IBM", header, "S", "NY");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 3), "IBM");
  EXPECT_EQ(block[3], 0);
  EXPECT_EQ(block[44], 'S');
  EXPECT_EQ(block[45], 'N');
  EXPECT_EQ(block[51], 0);
  PriceHeader back;
  decode_price_header(block, back);
  EXPECT_STREQ(back.name, header.name);
  EXPECT_EQ(back.first_day, -300);
  EXPECT_EQ(back.last_day, 4012);

  block[8 + 35] = 'X';  // a full 36-character name has no terminator
  // A nonzero byte right after the name would show up in it if decoding ran past the field's
  // width.
  block[44] = 'Y';
  decode_price_header(block, back);
  EXPECT_EQ(std::string(back.name).size(), 36u);
  EXPECT_EQ(back.name[35], 'X');
}

}  // namespace
