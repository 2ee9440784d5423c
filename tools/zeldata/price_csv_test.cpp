#include "tools/zeldata/price_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/zeldata/iso_date.h"

namespace {

bool read(const std::string& text, std::vector<PricedDay>& days, std::string& error,
          uint64_t divisor = 1) {
  std::istringstream in(text);
  return read_price_csv(in, divisor, days, error);
}

TEST(PriceCsv, TakesTheNamedColumnsInAnyOrderAndCase) {
  std::vector<PricedDay> days;
  std::string error;
  ASSERT_TRUE(read("Volume,close,Adj Close,LOW,High,Date,Open\r\n"
                   "1500,12.5625,12.1,12,13.0001,2024-03-04,12.2\r\n"
                   "\r\n"
                   "\"2000\",\"12.50\",\"x, y\",11.99995,12.5,2024-03-06,1\n",
                   days, error))
      << error;
  ASSERT_EQ(days.size(), 2u);
  int16_t monday = 0;
  iso_to_day("2024-03-04", monday);
  EXPECT_EQ(days[0].day, monday);
  EXPECT_EQ(days[0].record.close.whole, 12);
  EXPECT_EQ(days[0].record.close.fraction, 5625);
  EXPECT_EQ(days[0].record.high.fraction, 1);
  EXPECT_EQ(days[0].record.volume, 1500u);
  EXPECT_EQ(days[1].day, monday + 2);
  EXPECT_EQ(days[1].record.low.whole, 12);  // 11.99995 rounds to ten-thousandths
  EXPECT_EQ(days[1].record.low.fraction, 0);
  EXPECT_EQ(days[1].record.volume, 2000u);
}

TEST(PriceCsv, DividesVolumesRounded) {
  std::vector<PricedDay> days;
  std::string error;
  ASSERT_TRUE(read("Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,123456789\n"
                   "2024-03-05,2,1,1.5,150.0\n",
                   days, error, 100))
      << error;
  EXPECT_EQ(days[0].record.volume, 1234568u);
  EXPECT_EQ(days[1].record.volume, 2u);
}

TEST(PriceCsv, EveryErrorNamesItsLine) {
  const std::string header = "Date,High,Low,Close,Volume\n";
  const std::string good = "2024-03-04,2,1,1.5,100\n";
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "line 1: no header line"},
      {"Date,High,Low,Close\n" + good, "line 1: the header has no Volume column"},
      {"date,open\n", "line 1: the header has no High, Low, Close, Volume column"},
      {header, "line 2: no price rows"},
      {header + good + "2024-03-09,2,1,1.5,100\n", "line 3: 2024-03-09 is a Saturday"},
      {header + good + "2024-03-04,2,1,1.5,100\n", "line 3: 2024-03-04 does not follow 2024-03-04 of line 2"},
      {header + "2024-03-05,2,1,1.5,100\n" + good, "line 3: 2024-03-04 does not follow 2024-03-05 of line 2"},
      {header + good + "2024-03-05,2,1,1.5,16777216\n",
       "line 3: volume 16777216 does not fit the 24-bit field (at most 16777215) after dividing by "
       "1; try --volume-divisor 10"},
      {header + "2024-03-04,2,1,1.5,999999999\n2024-03-05,2,1,1.5,20000000\n",
       "line 2: volume 999999999 does not fit the 24-bit field (at most 16777215) after dividing by "
       "1; try --volume-divisor 100"},
      {header + "03/04/2024,2,1,1.5,100\n", "line 2: date \"03/04/2024\" is not a date YYYY-MM-DD"},
      {header + "2024-03-04,2,1,1.5\n", "line 2: expected at least 5 fields, found 4"},
      {header + "2024-03-04,abc,1,1.5,100\n", "line 2: High \"abc\" is not a price"},
      {header + "2024-03-04,2,-1,1.5,100\n", "line 2: Low \"-1\" is not a price"},
      {header + "2024-03-04,32768,1,1.5,100\n", "line 2: High \"32768\" is not a price"},
      {header + "2024-03-04,2,1,,100\n", "line 2: Close \"\" is not a price"},
      {header + "2024-03-04,1,2,1.5,100\n", "line 2: low 2.0000 is above high 1.0000"},
      {header + "2024-03-04,8224.5,1,1.5,100\n", "line 2: a high of 8224.5000 cannot be stored"},
      {header + "2024-03-04,2,1,1.5,1.5\n", "line 2: volume \"1.5\" is not a whole number"},
      {header + "2024-03-04,2,1,1.5,\"2,000\"\n", "line 2: volume \"2,000\" is not a whole number"},
  };
  for (const Case& c : cases) {
    std::vector<PricedDay> days;
    std::string error;
    EXPECT_FALSE(read(c.text, days, error)) << c.text;
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
  }
}

}  // namespace
