#include "tools/zeldata/price_csv.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

#include "engine/trading_days.h"
#include "tools/zeldata/iso_date.h"

namespace {

// The options are taken by value with defaults, so a test that passes none gets date detection,
// plain closes and decimal points. `csv` belongs to the caller, and some tests pass the same one
// to a second read.
bool read(const std::string& text, PriceCsv& csv, std::string& error, CsvOptions options = {}) {
  std::istringstream in(text);
  return read_price_csv(in, options, csv, error);
}

// EXPECT_TRUE is used because ASSERT_TRUE returns without a value and so does not compile in a
// function that returns one. A mistyped date therefore fails the test with its text shown, but the
// test runs on; `day` starts at 0 so that it is initialised even then.
int16_t day_of(const char* iso) {
  int16_t day = 0;
  EXPECT_TRUE(iso_to_day(iso, day)) << iso;
  return day;
}

// One text covers several layout rules: CRLF and LF line ends, a blank line between rows, blanks
// around a number, and quoted fields. The quoted field with a comma and doubled quotes must stay
// one field, or the columns after it would shift. It stands under Adj Close, which is not read as
// a price here because `adjusted` is off.
TEST(PriceCsv, TakesTheNamedColumnsInAnyOrderAndCase) {
  PriceCsv csv;
  std::string error;
  ASSERT_TRUE(
      read("Volume,close,Adj Close,LOW,High,Date,Open\r\n"
           "1500,12.5625,12.1,12,13.0001,2024-03-04,12.2\r\n"
           "\r\n"
           "\"2000\",\"12.50\",\"x, \"\"y\"\"\", 11.99995 ,12.5,2024-03-06,1\n",
           csv, error))
      << error;
  ASSERT_EQ(csv.securities.size(), 1u);
  const std::vector<PricedDay>& days = csv.securities[0].days;
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].day, day_of("2024-03-04"));
  // A price is held as a whole part and a count of ten-thousandths: 12.5625 gives 12 and 5625, and
  // the high of 13.0001 gives a fraction of 1.
  EXPECT_EQ(days[0].record.close.whole, 12);
  EXPECT_EQ(days[0].record.close.fraction, 5625);
  EXPECT_EQ(days[0].record.high.fraction, 1);
  EXPECT_EQ(csv.securities[0].shares[0], 1500u);
  EXPECT_EQ(days[1].day, day_of("2024-03-06"));
  EXPECT_EQ(days[1].record.low.whole, 12);  // 11.99995 rounds to ten-thousandths
  // 11.99995 is 119999.5 ten-thousandths, which rounds up to 120000. The carry has to reach the
  // whole part and leave 0 here; rounding the fraction alone would give 10000, which is out of its
  // range.
  EXPECT_EQ(days[1].record.low.fraction, 0);
  EXPECT_EQ(csv.securities[0].shares[1], 2000u);
  EXPECT_FALSE(csv.symbol_column);
}

// The shares are checked in `shares` and not in the day records, whose volumes stay 0 until a
// scale is applied. 1.5B is 1.5 times 1,000,000,000, so a fraction before a suffix is accepted
// when the product is a whole number.
TEST(PriceCsv, ReadsVolumesInSharesBeyondTheField) {
  PriceCsv csv;
  std::string error;
  ASSERT_TRUE(
      read("Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,123456789\n"
           "2024-03-05,2,1,1.5,1.5B\n",
           csv, error))
      << error;
  EXPECT_EQ(csv.securities[0].shares, (std::vector<uint64_t>{123456789u, 1500000000u}));
}

TEST(PriceCsv, FindsTheDateFormOrAsksWhenTheDatesReadBothWays) {
  // Two dates go into the file in this order; `first` is the earlier of them by the calendar, not
  // the one on the first row.
  struct Case {
    const char* dates[2];
    const char* first;  // nullptr: refused
    DateFormat format;
  };
  // A date with a number above 12 settles the order of day and month for the whole file:
  // 03/14/2024 can only be month first, so 3/5/2024 is 5 March, while 14/03/2024 makes 5/3/2024
  // the same day. In the last case no number is above 12 in the day or month, so nothing settles
  // it. The first case also shows that a time and zone after an ISO date are accepted.
  const Case cases[] = {
      {{"2024-03-04", "2024-03-05 00:00:00-05:00"}, "2024-03-04", DateFormat::iso},
      {{"03/14/2024", "3/5/2024"}, "2024-03-05", DateFormat::month_day_year},
      {{"14/03/2024", "5/3/2024"}, "2024-03-05", DateFormat::day_month_year},
      {{"14.03.2024", "05.03.2024"}, "2024-03-05", DateFormat::dotted_day_month_year},
      {{"20240314", "20240305"}, "2024-03-05", DateFormat::compact},
      {{"03/04/2024", "03/05/2024"}, nullptr, DateFormat::iso},
  };
  for (const Case& c : cases) {
    PriceCsv csv;
    std::string error;
    std::string text = std::string("Date,High,Low,Close,Volume\n") + c.dates[0] + ",2,1,1.5,100\n" +
                       c.dates[1] + ",2,1,1.5,100\n";
    bool read_ok = read(text, csv, error);
    if (!c.first) {
      EXPECT_FALSE(read_ok);
      EXPECT_EQ(error,
                "line 2, column Date: the dates read both as MM/DD/YYYY and as DD/MM/YYYY (no day is "
                "above 12); give --date-format MM/DD/YYYY or --date-format DD/MM/YYYY");
      // The same text is read again with the form named, which removes the doubt: day first,
      // 03/04/2024 is 3 April. Both dates are weekdays in this form too, so the weekend rule does
      // not get in the way.
      CsvOptions options;
      options.date_format = DateFormat::day_month_year;
      ASSERT_TRUE(read(text, csv, error, options)) << error;
      EXPECT_EQ(csv.securities[0].days[0].day, day_of("2024-04-03"));
      continue;
    }
    ASSERT_TRUE(read_ok) << c.dates[0] << ": " << error;
    EXPECT_EQ(csv.date_format, c.format) << c.dates[0];
    // front() is the earliest day after sorting. In the slashed, dotted and compact cases that is
    // the second row, so this checks the sort as well as the form.
    EXPECT_EQ(csv.securities[0].days.front().day, day_of(c.first)) << c.dates[0];
  }
}

// The rows run from 15 March back to 11 March, and two of the five have no values: one writes
// null, the other leaves its fields empty. Prices with a thousands comma are quoted because the
// comma is also the separator here. The byte-order mark must be dropped before the header is
// matched, or the first column would not be found as Date.
TEST(PriceCsv, SortsNewestFirstRowsAndSkipsRowsWithoutValues) {
  PriceCsv csv;
  std::string error;
  ASSERT_TRUE(
      read("\xEF\xBB\xBF"
           "Date,Close/Last,Volume,Open,High,Low\n"
           "03/15/2024,$12.50,\"1,200\",$12.00,$13.00,$12.00\n"
           "03/14/2024,null,null,null,null,null\n"
           "03/13/2024,\"$1,234.5\",2.5K,1,\"$1,300\",$1000\n"
           "03/12/2024,,,,,\n"
           "03/11/2024,1,1.2M,1,1,1\n",
           csv, error))
      << error;
  const std::vector<PricedDay>& days = csv.securities[0].days;
  ASSERT_EQ(days.size(), 3u);
  EXPECT_EQ(days[0].day, day_of("2024-03-11"));
  // The oldest row stands last in the file, so its 1.2M shares must move to index 0 together with
  // its day. Shares left in file order would put 1200 here.
  EXPECT_EQ(csv.securities[0].shares[0], 1200000u);
  EXPECT_EQ(days[1].record.close.whole, 1234);
  EXPECT_EQ(days[1].record.close.fraction, 5000);
  EXPECT_EQ(days[1].record.high.whole, 1300);
  EXPECT_EQ(csv.securities[0].shares[1], 2500u);
  EXPECT_EQ(days[2].day, day_of("2024-03-15"));
  EXPECT_EQ(csv.securities[0].shares[2], 1200u);
  EXPECT_EQ(csv.skipped_rows, 2);
  EXPECT_EQ(csv.skipped_lines, (std::vector<int>{3, 5}));
}

// With decimal_comma the point groups thousands: 1.234,5 is 1234.5, 1.200 is 1200 and a volume of
// 3.000 is 3000 shares. The points in the date are not affected. A decimal comma can stand
// unquoted because the header uses semicolons.
TEST(PriceCsv, ReadsSemicolonsAndDecimalCommas) {
  PriceCsv csv;
  std::string error;
  CsvOptions options;
  options.decimal_comma = true;
  ASSERT_TRUE(
      read("Date;High;Low;Close;Volume\n04.03.2024;1.234,5;1.200;1.210,25;3.000\n", csv, error, options))
      << error;
  const DayRecord& record = csv.securities[0].days[0].record;
  EXPECT_EQ(record.high.whole, 1234);
  EXPECT_EQ(record.high.fraction, 5000);
  EXPECT_EQ(record.close.fraction, 2500);
  EXPECT_EQ(csv.securities[0].shares[0], 3000u);
}

// IBM has rows on both sides of AA's, and both tickers have a row for 4 March. Rows are gathered
// by ticker, so the shared date is not a date twice.
TEST(PriceCsv, AFileOfManySymbolsGivesEachItsOwnHistory) {
  PriceCsv csv;
  std::string error;
  ASSERT_TRUE(
      read("Ticker,Date,High,Low,Close,Volume\n"
           "IBM,2024-03-05,2,1,1.5,100\n"
           "AA,2024-03-04,3,2,2.5,200\n"
           "IBM,2024-03-04,2,1,1.25,100\n",
           csv, error))
      << error;
  EXPECT_TRUE(csv.symbol_column);
  ASSERT_EQ(csv.securities.size(), 2u);
  // IBM comes first because its first row does; sorting by name would put AA here.
  EXPECT_EQ(csv.securities[0].symbol, "IBM");
  ASSERT_EQ(csv.securities[0].days.size(), 2u);
  // IBM's 4 March row is the last line of the file. Its close of 1.25 gives 2500 where the 5 March
  // close of 1.5 would give 5000, so the value tells which day was sorted first.
  EXPECT_EQ(csv.securities[0].days[0].record.close.fraction, 2500);
  EXPECT_EQ(csv.securities[1].symbol, "AA");
  EXPECT_EQ(csv.securities[1].days.size(), 1u);
}

// The factor is 8 / 16 = 0.5, so the high of 20 becomes 10, the low of 10 becomes 5 and the close
// is the adjusted 8. Scaling the close alone would leave it below the low of 10.
TEST(PriceCsv, AdjustedCloseScalesHighAndLow) {
  PriceCsv csv;
  std::string error;
  CsvOptions options;
  options.adjusted = true;
  ASSERT_TRUE(
      read("Date,Open,High,Low,Close,Adj Close,Volume\n2024-03-04,1,20,10,16,8,100\n", csv, error, options))
      << error;
  const DayRecord& record = csv.securities[0].days[0].record;
  EXPECT_EQ(record.high.whole, 10);
  EXPECT_EQ(record.low.whole, 5);
  EXPECT_EQ(record.close.whole, 8);
  EXPECT_FALSE(read("Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n", csv, error, options));
  EXPECT_EQ(error, "line 1: the header has no Adj Close column, which --adjusted reads");
}

TEST(PriceCsv, EveryErrorNamesItsLineAndColumnAndTheMend) {
  const std::string header = "Date,High,Low,Close,Volume\n";
  const std::string good = "2024-03-04,2,1,1.5,100\n";
  struct Case {
    std::string text;
    std::string error;
  };
  // When no rows are left, the message names the line after the last one: 2 for a header alone, 3
  // after one skipped row. The price limits differ by column: 32768 is too large for any price,
  // while a high of 8224.5 is a valid price that still cannot be stored as a high. BERKSHIRE.B is
  // measured in its stored form, 9 letters, a dash and a letter, which makes 11 characters against
  // the 8 allowed.
  const Case cases[] = {
      {"", "line 1: no header line"},
      {"\xFF\xFE"
       "D\0a",
       "line 1: the file is UTF-16 text; save it as UTF-8"},
      {"Date,High,Low,Close\n" + good, "line 1: the header has no Volume (or Vol.) column"},
      {"date,open\n", "line 1: the header has no High, Low, Close (or Close/Last, Last, Price), Volume"},
      {"Date,High,Low,Adj Close,Volume\n" + good,
       "line 1: the header has no Close (or Close/Last, "
       "Last, Price) column; a price file needs Date, High, Low, Close and Volume columns (any order, "
       "any case); --adjusted takes the close from Adj Close"},
      {header, "line 2: no price rows after the header"},
      {header + "2024-03-04,null,1,1,1\n",
       "line 3: no price rows after the header (every row has a "
       "missing value)"},
      {header + good + "2024-03-09,2,1,1.5,100\n",
       "line 3, column Date: 2024-03-09 is a Saturday; the price file holds weekdays only: remove the row"},
      {header + good + "2024-03-05,2,1,1.5,100\n2024-03-04,2,1,1.5,100\n",
       "line 4, column Date: 2024-03-04 appears twice (also on line 2); remove one of the rows"},
      {header + "March 4 2024,2,1,1.5,100\n",
       "line 2, column Date: \"March 4 2024\" is not a date of the forms YYYY-MM-DD, MM/DD/YYYY, "
       "DD/MM/YYYY, DD.MM.YYYY, YYYYMMDD; save the dates in one of them"},
      {header + "2024-02-30,2,1,1.5,100\n",
       "line 2, column Date: \"2024-02-30\" is not a valid date YYYY-MM-DD"},
      {header + good + "2024-03-05,2,1,1.5,100\n03/06/2024,2,1,1.5,100\n",
       "line 4, column Date: \"03/06/2024\" does not read as YYYY-MM-DD, the form of the dates before it"},
      {header + "2024-03-04,2,1,1.5\n",
       "line 2: 4 fields where the header's columns need 5; complete the row or remove it"},
      {header + "2024-03-04,abc,1,1.5,100\n",
       "line 2, column High: \"abc\" is not a price from 0 to 32767.9999"},
      {header + "2024-03-04,2,-1,1.5,100\n", "line 2, column Low: \"-1\" is not a price"},
      {header + "2024-03-04,32768,1,1.5,100\n", "line 2, column High: \"32768\" is not a price"},
      {"Date;High;Low;Close;Volume\n2024-03-04;2,5;1;1,5;100\n",
       "line 2, column High: \"2,5\" is not a price from 0 to 32767.9999 (such as 12.5); for a decimal "
       "comma give --decimal-comma"},
      {header + "2024-03-04,1,2,1.5,100\n",
       "line 2, columns Low and High: low 2.0000 is above high 1.0000; correct the row"},
      {header + "2024-03-04,8224.5,1,1.5,100\n", "line 2, column High: a high of 8224.5000 cannot be stored"},
      {header + "2024-03-04,2,1,1.5,1.5\n", "line 2, column Volume: \"1.5\" is not a whole number of shares"},
      {"Symbol,Date,High,Low,Close,Volume\nBRK/B," + good,
       "line 2, column Symbol: ticker \"BRK/B\" is not allowed: a ticker is 1 to 8 letters"},
      {"Symbol,Date,High,Low,Close,Volume\nBERKSHIRE.B," + good,
       "line 2, column Symbol: \"BERKSHIRE.B\" is stored as BERKSHIRE-B: ticker \"BERKSHIRE-B\" has 11 "
       "characters"},
      {"Date,High,Low,Close,Vol.\n" + good + "2024-03-05,2,1,1.5,x\n",
       "line 3, column Vol.: \"x\" is not a whole number of shares"},
      // A cell is quoted with its control characters in hex, and at most 80
      // characters of it.
      {"Symbol,Date,High,Low,Close,Volume\n\x1B]0;X\x07," + good,
       "line 2, column Symbol: ticker \"\\x1B]0;X\\x07\" is not allowed"},
      {header + "\x1B[2J,2,1,1.5,100\n", "line 2, column Date: \"\\x1B[2J\" is not a date of the forms"},
      {header + "2024-03-04," + std::string(100'000, '9') + ",1,1.5,100\n",
       "line 2, column High: \"" + std::string(80, '9') + "\xE2\x80\xA6\" is not a price from 0 to 32767.9999 "
       "(such as 12.5)"},
  };
  for (const Case& c : cases) {
    PriceCsv csv;
    std::string error;
    EXPECT_FALSE(read(c.text, csv, error)) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text.substr(0, 200);
    // The cell of 100,000 nines makes this matter: a message that quoted it whole would be as long
    // as the cell.
    EXPECT_LT(error.size(), 400u);
    // An escape byte from a cell could drive the terminal that shows the message, so it may appear
    // only as the text \x1B.
    EXPECT_EQ(error.find('\x1B'), std::string::npos);
  }
}

// The rows are read as they come and checked once the whole file is read:
// each bad row is reported in line order, whether its fault is found as it
// is read (its fields, its ticker, its values) or once the dates' form is
// known (its date, a date twice). A row's date is checked before its
// values; dates that read two ways are a fault of the file.
TEST(PriceCsv, OfAFileWithSeveralFaultsEachBadRowIsReportedInLineOrder) {
  const std::string header = "Symbol,Date,High,Low,Close,Volume\n";
  struct Case {
    std::string rows;
    std::vector<std::string> bad_rows;  // empty for a fault of the file, in `error`
    std::string error = "";
    std::optional<DateFormat> format = std::nullopt;
  };
  // The first date that reads in just one form decides for the file, whatever follows. After
  // 03/04/2024, a 04/13/2024 means month first and makes a later 13/05/2024 the bad row; with
  // 13/04/2024 in its place the form is day first and 05/13/2024 is the bad one. A date twice is
  // judged per ticker, so AA and IBM may share a day.
  const Case cases[] = {
      {"IBM,2024-03-04,abc,1,1.5,100\nAA,2024-03-04,2,1,1.5,100\nAA,2024-03-05,2,1\n",
       {"line 2, column High: \"abc\" is not a price", "line 4: 4 fields where the header's columns need 6"}},
      {"IBM,2024-03-04,abc,1,1.5,100\nAA,2024-03-04,2,1,1.5,100\nAA,2024-03-05,2,1,1.5,100\nBRK.B,"
       "2024-03-05,2,1,1.5,100\n",
       {"line 2, column High: \"abc\" is not a price"}},
      {"AA,2024-03-04,2,1,1.5,100\nAA,2024-03-09,2,1,1.5,100\nIBM,2024-03-04,abc,1,1.5,100\n",
       {"line 3, column Date: 2024-03-09 is a Saturday", "line 4, column High: \"abc\""}},
      {"AA,2024-03-04,2,1,1.5,100\nIBM,2024-03-04,abc,1,1.5,100\nAA,2024-03-09,2,1,1.5,100\n",
       {"line 3, column High: \"abc\" is not a price", "line 4, column Date: 2024-03-09 is a Saturday"}},
      {"AA,2024-03-04,2,1,1.5,100\nIBM,2024-03-05,2,1,1.5,100\nKO,2024-03-05,2,1,1.5,100\n"
       "KO,1979-12-31,2,1,1.5,100\nIBM,2024-03-10,2,1,1.5,100\n",
       {"line 5, column Date: 1979-12-31 lies before 1980-01-01", "line 6, column Date: 2024-03-10 is a Sunday"}},
      {"AA,2024-03-04,2,1,1.5,100\nIBM,2024-03-09,abc,1,1.5,100\n",
       {"line 3, column Date: 2024-03-09 is a Saturday"}},
      {"AA,2024-03-04,2,1,1.5,100\nAA,2024-03-04,2,1,1.5,100\nIBM,2024-03-05,2,1,1.5,x\n",
       {"line 3, column Date: 2024-03-04 appears twice for AA (also on line 2)",
        "line 4, column Volume: \"x\" is not a whole number"}},
      {"AA,2024-03-04,2,1,1.5,100\nIBM,2024-03-05,2,1,1.5,100\nIBM,2024-03-04,2,1,1.5,100\n"
       "AA,2024-03-04,2,1,1.5,100\n",
       {"line 5, column Date: 2024-03-04 appears twice for AA (also on line 2)"}},
      {"AA,03/04/2024,2,1,1.5,100\nAA,03/05/2024,abc,1,1.5,100\n",
       {},
       "line 2, column Date: the dates read both as MM/DD/YYYY and as DD/MM/YYYY"},
      {"AA,03/04/2024,2,1,1.5,100\nIBM,04/13/2024,2,1,1.5,100\nAA,13/05/2024,2,1,1.5,100\n",
       {"line 3, column Date: 2024-04-13 is a Saturday",
        "line 4, column Date: \"13/05/2024\" does not read as MM/DD/YYYY, the form of the dates before it"}},
      {"AA,03/04/2024,2,1,1.5,100\nIBM,13/04/2024,2,1,1.5,100\nAA,13/05/2024,2,1,1.5,100\n"
       "AA,05/13/2024,2,1,1.5,100\n",
       {"line 3, column Date: 2024-04-13 is a Saturday",
        "line 5, column Date: \"05/13/2024\" does not read as DD/MM/YYYY"}},
      // A row with a bad value whose date the file's form does not read.
      {"AA,03/04/2024,2,1,1.5,100\nAA,04/15/2024,2,1,1.5,100\nIBM,15/04/2024,abc,1,1.5,100\n",
       {"line 4, column Date: \"15/04/2024\" does not read as MM/DD/YYYY"}},
      // The first date the form does not read, though no form reads it.
      {"AA,02/30/2024,2,1,1.5,100\nAA,03/04/2024,2,1,1.5,100\nAA,03/15/2024,2,1,1.5,100\n",
       {"line 2, column Date: \"02/30/2024\" is not a valid date MM/DD/YYYY from 1980-01-01"}},
      {"AA,03/04/2024,2,1,1.5,100\nAA,2024-03-05,abc,1,1.5,100\n",
       {"line 3, column Date: \"2024-03-05\" is not a date MM/DD/YYYY"},
       "",
       DateFormat::month_day_year},
      {"AA,03/04/2024,2,1,1.5,100\nAA,03/05/2024,abc,1,1.5,100\nAA,2024-03-06,2,1,1.5,100\n",
       {"line 3, column High: \"abc\"", "line 4, column Date: \"2024-03-06\" is not a date MM/DD/YYYY"},
       "",
       DateFormat::month_day_year},
      {"AA,03/04/2024,2,1,1.5,100\nAA,03/05/2024,2,1,1.5,100\nAA,03/09/2024,abc,1,1.5,100\n",
       {"line 4, column Date: 2024-03-09 is a Saturday"},
       "",
       DateFormat::month_day_year},
  };
  for (const Case& c : cases) {
    PriceCsv csv;
    std::string error;
    CsvOptions options;
    options.date_format = c.format;
    EXPECT_FALSE(read(header + c.rows, csv, error, options)) << c.rows;
    // A fault of the file must leave the count at 0, since its `bad_rows` here is empty; this is
    // how a caller can tell the two kinds of failure apart.
    EXPECT_EQ(csv.bad_row_count, static_cast<int>(c.bad_rows.size())) << c.rows;
    ASSERT_EQ(csv.bad_rows.size(), c.bad_rows.size()) << c.rows;
    for (size_t i = 0; i < c.bad_rows.size(); ++i) {
      EXPECT_EQ(csv.bad_rows[i].substr(0, c.bad_rows[i].size()), c.bad_rows[i]) << c.rows;
    }
    // `error` holds the fault of the file or, when rows are bad, the first of them, so both kinds
    // are checked through the same string.
    const std::string& first = c.bad_rows.empty() ? c.error : c.bad_rows.front();
    EXPECT_EQ(error.substr(0, first.size()), first) << c.rows;
  }
}

// Hundreds of bad rows of every kind, those whose faults wait for the
// dates' form among them: all are counted, and the first bad_rows_shown in
// line order are reported.
TEST(PriceCsv, ManyBadRowsOfEveryKindAreCountedAndTheFirstShownInLineOrder) {
  struct Kind {
    std::string row;    // after the ticker
    std::string fault;  // after "line N"; empty for a good row
  };
  // The second kind, 05/13/2024, is the first date that reads one way and so makes the file month
  // first. That is why 13/05/2024 is then a bad row, and why 01/02/1979 is reported as 1979-01-02
  // and not as 1 February. 09/14/2024 has a bad price too, but its date is reported.
  const Kind kinds[] = {
      {"03/04/2024,2,1,1.5,100", ""},
      {"05/13/2024,2,1,1.5,100", ""},
      {"03/05/2024,abc,1,1.5,100", ", column High: \"abc\" is not a price"},
      {"09/14/2024,abc,1,1.5,100", ", column Date: 2024-09-14 is a Saturday"},
      {"13/05/2024,abc,1,1.5,100", ", column Date: \"13/05/2024\" does not read as MM/DD/YYYY, the form"},
      {"14/05/2024,2,1,1.5,100", ", column Date: \"14/05/2024\" does not read as MM/DD/YYYY, the form"},
      {"soon,2,1,1.5,100", ", column Date: \"soon\" is not a date of the forms"},
      {"03/04/2024,2", ": 3 fields where the header's columns need 6"},
      {"01/02/1979,2,1,1.5,100", ", column Date: 1979-01-02 lies before 1980-01-01"},
  };
  constexpr size_t rows = 900;
  std::string text = "Symbol,Date,High,Low,Close,Volume\n";
  std::vector<std::string> expected;
  int bad = 0;
  for (size_t i = 0; i < rows; ++i) {
    const Kind& kind = kinds[i % std::size(kinds)];
    // Each row has a ticker of its own; with a shared one, the repeated 03/04/2024 rows would also
    // be reported as a date twice.
    text += "S" + std::to_string(i) + "," + kind.row + "\n";
    if (kind.fault.empty()) continue;
    ++bad;
    if (expected.size() < bad_rows_shown) expected.push_back("line " + std::to_string(i + 2) + kind.fault);
  }
  PriceCsv csv;
  std::string error;
  EXPECT_FALSE(read(text, csv, error));
  EXPECT_EQ(csv.bad_row_count, bad);
  ASSERT_EQ(csv.bad_rows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(csv.bad_rows[i].substr(0, expected[i].size()), expected[i]);
  }
}

// Many securities, their rows interleaved, newest first: each gets its own
// days in order with their lines and volumes.
TEST(PriceCsv, ABigFileOfManySymbolsKeepsEveryRowsValues) {
  constexpr int symbols = 120, days = 400;
  std::vector<int16_t> weekdays;
  // Weekends are left out because the reader refuses them; one such row would fail the whole read.
  for (int16_t day = day_of("2022-01-03"); weekdays.size() < days; ++day) {
    if (weekday_of_day(day) < 5) weekdays.push_back(day);
  }
  std::string text = "Date,Ticker,Open,High,Low,Close,Volume\n";
  // Days run from newest to oldest and tickers change on each line, so a ticker's rows lie 120
  // lines apart and in reverse of the order they must come back in.
  for (int d = days - 1; d >= 0; --d) {
    for (int s = 0; s < symbols; ++s) {
      // The high and the volume encode the ticker and the day, so a value that lands in the wrong
      // place shows up. The volumes are distinct, as d stays below 5,000,000,000, and from ticker
      // S1 on they exceed 32 bits.
      text += day_to_iso(weekdays[static_cast<size_t>(d)]) + ",S" + std::to_string(s) + ",1," +
              std::to_string(s + 2) + "." + std::to_string(d % 100) + ",1,1.5," +
              std::to_string(uint64_t{5'000'000'000} * static_cast<uint64_t>(s) + static_cast<uint64_t>(d)) +
              "\n";
    }
  }
  PriceCsv csv;
  std::string error;
  ASSERT_TRUE(read(text, csv, error)) << error;
  ASSERT_EQ(csv.securities.size(), size_t{symbols});
  for (int s = 0; s < symbols; ++s) {
    const CsvSecurity& security = csv.securities[static_cast<size_t>(s)];
    ASSERT_EQ(security.symbol, "S" + std::to_string(s));
    ASSERT_EQ(security.days.size(), size_t{days});
    for (int d = 0; d < days; ++d) {
      const size_t i = static_cast<size_t>(d);
      ASSERT_EQ(security.days[i].day, weekdays[i]) << s << " " << d;
      EXPECT_EQ(security.days[i].record.high.whole, s + 2);
      // The day's number is written after the point without a leading zero: 7 gives ".7", which is
      // 7000 ten-thousandths, and 42 gives ".42", which is 4200. Hence the factor of 1000 for one
      // digit and 100 for two.
      EXPECT_EQ(security.days[i].record.high.fraction, d % 100 * (d % 100 < 10 ? 1000 : 100));
      EXPECT_EQ(security.lines[i], 2 + (days - 1 - d) * symbols + s);
      EXPECT_EQ(security.shares[i], uint64_t{5'000'000'000} * static_cast<uint64_t>(s) + static_cast<uint64_t>(d));
    }
  }
}

// The date would be read as ISO if the form were left to detection. A named form turns detection
// off, and the message then names the option, as the option may be what is wrong.
TEST(PriceCsv, AForcedDateFormatNamesItInErrors) {
  PriceCsv csv;
  std::string error;
  CsvOptions options;
  options.date_format = DateFormat::month_day_year;
  EXPECT_FALSE(read("Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n", csv, error, options));
  EXPECT_EQ(error,
            "line 2, column Date: \"2024-03-04\" is not a date MM/DD/YYYY from 1980-01-01 to "
            "2069-09-16 (the form --date-format names)");
}

TEST(PriceCsv, EveryBadRowIsFoundInLineOrderWhateverFindsIt) {
  PriceCsv csv;
  std::string error;
  EXPECT_FALSE(
      read("Symbol,Date,High,Low,Close,Volume\n"
           "IBM,2024-03-04,2,1,1.5,100\n"
           "IBM,2024-03-04,2,1,1.5,100\n"
           "A/B,2024-03-05,2,1,1.5,100\n"
           "IBM,2024-03-09,2,1,1.5,100\n"
           "IBM,2024-03-06,2,1\n"
           "IBM,2024-03-07,2,1,1.5,12x\n"
           "IBM,March 8,2,1,1.5,100\n"
           "IBM,2024-03-11,2,1,1.5,100\n",
           csv, error));
  const std::vector<std::string> expected = {
      "line 3, column Date: 2024-03-04 appears twice for IBM (also on line 2); remove one of the rows",
      "line 4, column Symbol: ticker \"A/B\" is not allowed",
      "line 5, column Date: 2024-03-09 is a Saturday",
      "line 6: 4 fields where the header's columns need 6",
      "line 7, column Volume: \"12x\" is not a whole number of shares",
      "line 8, column Date: \"March 8\" is not a date of the forms",
  };
  EXPECT_EQ(csv.bad_row_count, 6);
  ASSERT_EQ(csv.bad_rows.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(csv.bad_rows[i].substr(0, expected[i].size()), expected[i]);
  }
  EXPECT_EQ(error, csv.bad_rows.front());
  // A first date of no form does not hide the form of the others.
  EXPECT_FALSE(read("Date,High,Low,Close,Volume\nyesterday,2,1,1.5,100\n2024-03-05,2,1,1.5,100\n"
                    "2024-13-06,2,1,1.5,100\n",
                    csv, error));
  ASSERT_EQ(csv.bad_rows.size(), 2u);
  EXPECT_EQ(csv.bad_rows[1],
            "line 4, column Date: \"2024-13-06\" does not read as YYYY-MM-DD, the form of the dates "
            "before it (from 1980-01-01 to 2069-09-16); correct it, or give --date-format when the file mixes "
            "forms");
}

}  // namespace
