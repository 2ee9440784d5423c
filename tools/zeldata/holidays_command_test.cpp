/*
 * Runs the holidays command against a parameters file filled with a known pattern and reads the
 * ten dates back out of its bytes. The cases cover moved and missing holidays over several years,
 * the choice of folder, the default year around Christmas under a virtual clock, and the refusals.
 * Comparing with the bytes first written shows that nothing outside the holiday words has changed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/blocks.h"
#include "lib/dates.h"
#include "lib/sysparms.h"
#include "platform/clock.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

namespace fs = std::filesystem;

class HolidaysTest : public ZeldataTest {
 protected:
  // A complete parameters file whose every byte is set, so that a changed
  // byte shows.
  std::string write_parameters(int16_t marker = complete_format_marker) {
    std::string bytes(block_size, '\0');
    // Neighbouring bytes differ, since each is 7 more than the last modulo 256, so shifted data
    // would show as well as overwritten data.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + 3);
    // Written after the fill, which would otherwise overwrite the marker. A test passes another
    // marker to get an incomplete file.
    put_s16(reinterpret_cast<uint8_t*>(bytes.data()), format_marker_offset, marker);
    std::string path = folder_ + "/SYSPARMS.IDX";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    // Set explicitly, so that the later permission check does not depend on the umask of the test
    // run.
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    return bytes;
  }

  std::vector<std::string> holidays_in(const std::string& bytes) {
    std::vector<std::string> dates;
    for (int i = 0; i < holiday_count; ++i) {
      int16_t day = get_s16(reinterpret_cast<const uint8_t*>(bytes.data()), holidays_offset + 2 * i);
      // Tells the three kinds of word apart: a real day as its date, a cleared named holiday as
      // "cleared", and anything else as its number, so an unused Other reads "0".
      dates.push_back(day > 0 ? day_to_iso(day) : day == text_to_day("") ? "cleared" : std::to_string(day));
    }
    return dates;
  }
};

TEST_F(HolidaysTest, WritesTheExchangeCalendarAndNothingElse) {
  struct Case {
    int year;
    std::vector<std::string> dates;  // in the form's order, King Day and Juneteenth as the Others
  };
  // 1990 has neither Other date and 2010 has King Day alone. In 2022 New Year's Day is a Saturday
  // and is cleared, while Juneteenth and Christmas move from Sunday to Monday. In 2024 nothing
  // moves. In 2027 Juneteenth and Christmas move from Saturday to Friday.
  const Case cases[] = {
      {1990,
       {"1990-01-01", "1990-02-19", "1990-04-13", "1990-05-28", "1990-07-04", "1990-09-03", "1990-11-22",
        "1990-12-25", "0", "0"}},
      {2010,
       {"2010-01-01", "2010-02-15", "2010-04-02", "2010-05-31", "2010-07-05", "2010-09-06", "2010-11-25",
        "2010-12-24", "2010-01-18", "0"}},
      {2022,
       {"cleared", "2022-02-21", "2022-04-15", "2022-05-30", "2022-07-04", "2022-09-05", "2022-11-24",
        "2022-12-26", "2022-01-17", "2022-06-20"}},
      {2024,
       {"2024-01-01", "2024-02-19", "2024-03-29", "2024-05-27", "2024-07-04", "2024-09-02", "2024-11-28",
        "2024-12-25", "2024-01-15", "2024-06-19"}},
      {2027,
       {"2027-01-01", "2027-02-15", "2027-03-26", "2027-05-31", "2027-07-05", "2027-09-06", "2027-11-25",
        "2027-12-24", "2027-01-18", "2027-06-18"}},
  };
  // Written once for all the cases, so each run also has to replace the words the previous year
  // left, such as the cleared date of 2022.
  const std::string before = write_parameters();
  const std::string path = folder_ + "/SYSPARMS.IDX";
  for (const Case& c : cases) {
    ASSERT_EQ(run({"holidays", "--year", std::to_string(c.year), "--installation", folder_}), 0) << err_;
    EXPECT_EQ(err_, "wrote the exchange holidays of " + std::to_string(c.year) + " into " + path + "\n");
    const std::string after = bytes_of(path);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(holidays_in(after), c.dates) << c.year;
    // The bytes before and after the 20 bytes of holiday words must equal the first file, whatever
    // the number of runs in between.
    EXPECT_EQ(after.substr(0, holidays_offset), before.substr(0, holidays_offset));
    EXPECT_EQ(after.substr(holidays_offset + 2 * holiday_count),
              before.substr(holidays_offset + 2 * holiday_count));
  }
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  // The last run's dates as the tool prints them.
  EXPECT_NE(out_.find("Christmas Day                  2027-12-24\n"
                      "Other: Martin Luther King Day  2027-01-18\n"
                      "Other: Juneteenth              2027-06-18\n"),
            std::string::npos)
      << out_;
  ASSERT_EQ(run({"holidays", "--year", "2022", "--installation", folder_}), 0);
  // rfind with position 0 matches at the start alone, so this asks that the output begin with the
  // line.
  EXPECT_EQ(out_.rfind("New Year's Day                 none (the exchanges stay open)\n", 0), 0u) << out_;
}

TEST_F(HolidaysTest, UsesTheCurrentFolderByDefault) {
  write_parameters();
  fs::path previous = fs::current_path();
  fs::current_path(folder_);
  int status = run({"holidays", "--year", "2024"});
  // The folder is restored before the status is asserted, so a failure does not leave later tests
  // in the temporary folder.
  fs::current_path(previous);
  ASSERT_EQ(status, 0) << err_;
  EXPECT_EQ(holidays_in(bytes_of(folder_ + "/SYSPARMS.IDX"))[0], "2024-01-01");
}

// Without --year, the holidays in force today: next year's once this year's
// Christmas Day, as observed, is past.
TEST_F(HolidaysTest, WithoutAYearWritesTheHolidaysInForceToday) {
  struct Case {
    DateTime today;
    int year;
  };
  // The change comes the day after the observed holiday. Christmas 2027 is a Saturday observed on
  // the 24th, so the 25th already gives 2028; Christmas 2022 is a Sunday observed on the 26th, so
  // that day still gives 2022 and the 27th gives 2023.
  const Case cases[] = {
      {{2026, 7, 1, 12}, 2026},  {{2026, 12, 25, 12}, 2026}, {{2026, 12, 26, 0}, 2027},
      {{2026, 12, 31, 23}, 2027}, {{2027, 1, 1, 0}, 2027},    {{2027, 12, 24, 12}, 2027},
      {{2027, 12, 25, 12}, 2028}, {{2022, 12, 26, 12}, 2022}, {{2022, 12, 27, 12}, 2023},
  };
  write_parameters();
  for (const Case& c : cases) {
    use_virtual_clock(c.today);
    ASSERT_EQ(run({"holidays", "--installation", folder_}), 0) << err_;
    // Word 7 is Christmas Day, which has a date in every year. New Year's Day would not do, as it
    // is cleared for 2028, when it falls on a Saturday.
    EXPECT_EQ(holidays_in(bytes_of(folder_ + "/SYSPARMS.IDX"))[7].substr(0, 4), std::to_string(c.year))
        << c.today.year << "-" << c.today.month << "-" << c.today.day;
  }
  // Past Christmas in the calendar's last year the year in force is 2069, so the command gives a
  // usage error instead of writing.
  use_virtual_clock({2068, 12, 27, 12});
  EXPECT_EQ(run({"holidays", "--installation", folder_}), 2);
  EXPECT_EQ(err_, "zeldata holidays: today, 2068-12-27, lies outside the exchange calendar of 1980 to "
                  "2068; --year names the year\n");
  use_system_clock();
}

TEST_F(HolidaysTest, RefusesAMissingOrIncompleteParametersFile) {
  EXPECT_EQ(run({"holidays", "--year", "2024", "--installation", folder_}), 1);
  EXPECT_EQ(err_, "zeldata holidays: no parameters file SYSPARMS.IDX in " + folder_ +
                      " (the installation's folder); zel init DIR makes an installation with one (the "
                      "utilities program's first-time set-up writes it), then run this again\n");
  // A refusal must not create the file it missed.
  EXPECT_FALSE(fs::exists(folder_ + "/SYSPARMS.IDX"));
  const std::string incomplete = write_parameters(0);
  EXPECT_EQ(run({"holidays", "--year", "2024", "--installation", folder_}), 1);
  EXPECT_NE(err_.find("SYSPARMS.IDX is incomplete (format marker 0, not 253)"), std::string::npos) << err_;
  // The file with the wrong marker must come through the refused run byte for byte.
  EXPECT_EQ(bytes_of(folder_ + "/SYSPARMS.IDX"), incomplete);
  std::ofstream(folder_ + "/SYSPARMS.IDX", std::ios::binary | std::ios::trunc) << "short";
  EXPECT_EQ(run({"holidays", "--year", "2024", "--installation", folder_}), 1);
  EXPECT_NE(err_.find("is incomplete (5 of 512 bytes)"), std::string::npos) << err_;
  EXPECT_EQ(run({"holidays", "--year", "2024", "--installation", folder_ + "/none"}), 1);
  EXPECT_NE(err_.find("no such folder"), std::string::npos);
  // Neither a leftover working file nor the folder named "none" may appear.
  EXPECT_EQ(names_in(folder_), (std::vector<std::string>{"SYSPARMS.IDX"}));
}

}  // namespace
