/*
 * Checks three services for date texts: reading a text in a given form into a day number, finding
 * a form by its picture, and detecting the form that fits a whole list. Day numbers are turned
 * back into ISO text before they are compared, so a swap of day and month shows up in the failure
 * message.
 */
#include "tools/zeldata/date_formats.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/zeldata/iso_date.h"

namespace {

TEST(DateFormats, ReadEachFormAndRefuseOtherShapes) {
  struct Case {
    const char* text;
    DateFormat format;
    const char* iso;  // nullptr: refused
  };
  // 03/04/2024 stands here under two forms, as 4 March and as 3 April: the form given decides,
  // never a guess from the text.
  const Case cases[] = {
      {"2024-03-04", DateFormat::iso, "2024-03-04"},
      {"2024-03-04 00:00:00-05:00", DateFormat::iso, "2024-03-04"},
      {"2024-03-04T09:30", DateFormat::iso, "2024-03-04"},
      {"2024-03-04 x", DateFormat::iso, nullptr},
      {"2024-3-04", DateFormat::iso, nullptr},
      {"03/04/2024", DateFormat::month_day_year, "2024-03-04"},
      {"3/4/2024", DateFormat::month_day_year, "2024-03-04"},
      {"13/04/2024", DateFormat::month_day_year, nullptr},
      {"03/04/24", DateFormat::month_day_year, nullptr},
      {"03/04/2024", DateFormat::day_month_year, "2024-04-03"},
      {"31/12/1999", DateFormat::day_month_year, "1999-12-31"},
      {"04.03.2024", DateFormat::dotted_day_month_year, "2024-03-04"},
      {"04/03/2024", DateFormat::dotted_day_month_year, nullptr},
      {"20240304", DateFormat::compact, "2024-03-04"},
      {"20240230", DateFormat::compact, nullptr},
      {"2024030", DateFormat::compact, nullptr},
      {"20700101", DateFormat::compact, nullptr},  // past the range of day numbers
  };
  for (const Case& c : cases) {
    int16_t day = 0;
    bool read = read_date(c.text, c.format, day);
    EXPECT_EQ(read, c.iso != nullptr) << c.text << " as " << date_format_picture(c.format);
    // A text accepted against the table has no expected string to compare with; the check above
    // has already reported it.
    if (read && c.iso) {
      EXPECT_EQ(day_to_iso(day), c.iso) << c.text;
    }
  }
}

TEST(DateFormats, PicturesNameTheFormsInAnyCase) {
  for (DateFormat format : all_date_formats)
    EXPECT_EQ(date_format_named(date_format_picture(format)), format);
  EXPECT_EQ(date_format_named("dd.mm.yyyy"), DateFormat::dotted_day_month_year);
  EXPECT_EQ(date_format_named("DD-MM-YYYY"), std::nullopt);
}

TEST(DateFormats, DetectionTakesTheOneFormThatReadsEveryDate) {
  // The second date decides: 13 cannot be a month, so only month first reads both.
  DateDetection us = detect_date_format({"03/04/2024", "03/13/2024"});
  EXPECT_EQ(us.format, DateFormat::month_day_year);
  // No number exceeds 12, so month first and day first both fit and neither is chosen.
  DateDetection both = detect_date_format({"03/04/2024", "03/05/2024"});
  EXPECT_FALSE(both.format);
  EXPECT_EQ(both.fitting.size(), 2u);
  DateDetection broken = detect_date_format({"2024-03-04", "2024-03-05", "2024-13-01"});
  EXPECT_FALSE(broken.format);
  // The dates read before the first refusal, which is also the index of the refused one: 2 for the
  // third text, with its month 13.
  EXPECT_EQ(broken.failing, 2u);
  EXPECT_EQ(broken.tried, DateFormat::iso);
  // Of two forms that both fail, the one that read further is reported.
  DateDetection mixed = detect_date_format({"12/31/2024", "13/01/2024"});
  // Month first reads 12/31 and stops at 13/01; day first already stops at 12/31.
  EXPECT_EQ(mixed.tried, DateFormat::month_day_year);
  EXPECT_EQ(mixed.failing, 1u);
  EXPECT_FALSE(detect_date_format({"March 4"}).tried);
}

}  // namespace
