// zeldata import as a user meets it: the files people download, daily
// updates, many securities at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/zeldata/zeldata_test_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the import command in process on small CSV texts and compares its exit status, its exact
// messages and the stored prices with what a user should see. A test makes a data folder with
// market(), writes a download with write_csv(), imports it with run(), and then reads the result
// back through show(), the list command or the raw bytes. The outcome of a run lands in err_ and
// out_, which the next run overwrites, so messages have to be checked before another command is
// run. Refused imports are also checked for what they leave behind, by the names of the files in
// the folder.
class ImportTest : public ZeldataTest {
 protected:
  // A fresh data folder with a security list.
  std::string market(const std::string& name) {
    std::string folder = folder_ + "/" + name;
    fs::create_directory(folder);
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and does not
    // compile in a function that returns a string. The caller goes on even if init failed.
    EXPECT_EQ(run({"init", folder}), 0) << err_;
    return folder;
  }

  std::string show(const std::string& folder, const std::string& symbol) {
    // This is a command run of its own and replaces err_, so a test that wants the import's
    // messages compares them before it calls show().
    EXPECT_EQ(run({"show", folder, symbol}), 0) << err_;
    return out_;
  }
};

// The same two days in every download below.
const char* const two_days =
    "day,date,high,low,close,volume\n"
    "16143,2024-03-12,1212.50,1175.25,1200.75,1500000\n"
    "16144,2024-03-13,1300.00,1200.00,1250.50,2000000\n";

// The cases encode the same two days, so one expected text, two_days, serves them all whatever the
// column order, row order or number format.
TEST_F(ImportTest, TheDownloadsPeopleHaveReadBackTheSame) {
  struct Case {
    const char* name;
    std::string csv;
    std::vector<std::string> options;
    // Holds the word SOURCE where the message has the path of the CSV, which is known only once
    // the file is written; nullptr means that no warning may appear.
    const char* warning;
  };
  // In the split case the day's prices are scaled by Adj Close / Close: 1200.75 / 2401.5 is 0.5,
  // so the high of 2425 reads back as 1212.50, while the volume stays 1500000. Without --adjusted
  // the Adj Close column has no effect, as the first case shows. With --decimal-comma the dot
  // separates thousands: 1.300 is 1300 and 1.212,50 is 1212.50.
  const Case cases[] = {
      {"Yahoo, dates ascending",
       "Date,Open,High,Low,Close,Adj Close,Volume\n"
       "2024-03-12,1190,1212.5,1175.25,1200.75,1190.1,1500000\n"
       "2024-03-13,1201,1300,1200,1250.5,1240.2,2000000\n",
       {},
       nullptr},
      {"Yahoo with null rows",
       "Date,Open,High,Low,Close,Adj Close,Volume\n"
       "2024-03-11,null,null,null,null,null,null\n"
       "2024-03-12,1190,1212.5,1175.25,1200.75,1190.1,1500000\n"
       "2024-03-13,1201,1300,1200,1250.5,1240.2,2000000\n",
       {},
       "warning: SOURCE: skipped 1 row with a missing value (line 2)\n"},
      {"Yahoo adjusted for a 2:1 split",
       "Date,Open,High,Low,Close,Adj Close,Volume\n"
       "2024-03-12,2380,2425,2350.5,2401.5,1200.75,1500000\n"
       "2024-03-13,2402,2600,2400,2501,1250.5,2000000\n",
       {"--adjusted"},
       nullptr},
      {"Nasdaq, newest first, US dates and dollars",
       "Date,Close/Last,Volume,Open,High,Low\n"
       "03/13/2024,$1250.50,2000000,$1201.00,$1300.00,$1200.00\n"
       "03/12/2024,$1200.75,1500000,$1190.00,$1212.50,$1175.25\n",
       {},
       nullptr},
      {"Investing.com, thousands separators and volume suffixes",
       "\"Date\",\"Price\",\"Open\",\"High\",\"Low\",\"Vol.\",\"Change %\"\n"
       "\"03/13/2024\",\"1,250.50\",\"1,201.00\",\"1,300.00\",\"1,200.00\",\"2.00M\",\"4.14%\"\n"
       "\"03/12/2024\",\"1,200.75\",\"1,190.00\",\"1,212.50\",\"1,175.25\",\"1.50M\",\"0.90%\"\n",
       {},
       nullptr},
      {"European dates",
       "Date,Open,High,Low,Close,Volume\n"
       "12.03.2024,1190,1212.5,1175.25,1200.75,1500000\n"
       "13.03.2024,1201,1300,1200,1250.5,2000000\n",
       {},
       nullptr},
      {"European spreadsheet, semicolons and decimal commas",
       "Date;High;Low;Close;Volume\n"
       "12/03/2024;1.212,50;1.175,25;1.200,75;1.500.000\n"
       "13/03/2024;1.300;1.200;1.250,5;2.000.000\n",
       {"--decimal-comma", "--date-format", "dd/mm/yyyy"},
       nullptr},
      {"byte-order mark and CRLF",
       "\xEF\xBB\xBF"
       "Date,High,Low,Close,Volume\r\n"
       "20240312,1212.5,1175.25,1200.75,1500000\r\n"
       "20240313,1300,1200,1250.5,2000000\r\n",
       {},
       nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    // A folder of its own for each case keeps the import a first one, which reports "wrote"; in a
    // shared folder the later cases would be updates of IBM.DAT.
    std::string folder = market("case" + std::to_string(++n));
    std::string source = write_csv("ibm" + std::to_string(n) + ".csv", c.csv);
    // The files are called ibm1.csv, ibm2.csv and so on, so the ticker IBM has to be given by
    // --symbol.
    std::vector<std::string> words = {"import", folder, source, "--symbol", "IBM"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(words), 0) << c.name << ": " << err_;
    // The whole of standard error is compared, so an unexpected extra message fails the case too.
    // Both notes are due: IBM was never added to the list, and two days are far fewer than 346.
    std::string expected_err = "wrote " + folder +
                               "/IBM.DAT: 2 weekdays from 2024-03-12 to 2024-03-13\n"
                               "note: IBM is not in the security list; the reports read only listed "
                               "securities (--add lists it)\n"
                               "note: IBM has a short history, 2 days with a close: the ratings look at "
                               "346 trading days, so the reports rate it on a window partly without "
                               "prices until it has them\n";
    if (c.warning) {
      std::string warning = c.warning;
      // The 6 is the length of SOURCE. A warning text without that word would make replace()
      // throw, since find() would return npos.
      warning.replace(warning.find("SOURCE"), 6, source);
      // The warning about the CSV is printed before the line that reports the written file.
      expected_err = warning + expected_err;
    }
    EXPECT_EQ(err_, expected_err) << c.name;
    EXPECT_EQ(show(folder, "IBM"), two_days) << c.name;
  }
}

TEST_F(ImportTest, AFileOfManySymbolsAndStandardInput) {
  std::string folder = market("many");
  // The rows of the two securities are interleaved and IBM's newer day comes first; the import has
  // to sort them apart and put IBM's days in order to give two_days.
  std::string csv =
      "Symbol,Date,Open,High,Low,Close,Volume\n"
      "IBM,2024-03-13,1201,1300,1200,1250.5,2000000\n"
      "AA,2024-03-13,1,2,1,1.5,100\n"
      "IBM,2024-03-12,1190,1212.5,1175.25,1200.75,1500000\n";
  ASSERT_EQ(run_with_input({"import", folder, "-", "--add"}, csv), 0) << err_;
  // The note names the securities in the order they first appear in the input, IBM then AA,
  // whereas the list further down is sorted by symbol.
  EXPECT_EQ(err_,
            "imported 2 securities from 1 file: 2 new, 0 updated, 0 up to date; 2 added to the "
            "security list\n"
            "note: 2 securities with a short history (IBM, AA): fewer than 346 days with a close, "
            "which the ratings look at, so the reports rate them on windows partly without prices\n");
  EXPECT_EQ(show(folder, "IBM"), two_days);
  EXPECT_EQ(show(folder, "AA"), "day,date,high,low,close,volume\n16144,2024-03-13,2.00,1.00,1.50,100\n");
  ASSERT_EQ(run({"list", folder, "--csv"}), 0);
  // With no --name the symbol itself becomes the name, and first_date is the earliest imported
  // day: 03/12/24 for IBM, although its row for the 13th came first.
  EXPECT_EQ(out_,
            "symbol,name,type,market,group,op,status,first_date\n"
            "AA,AA,S,,,,A,03/13/24\n"
            "IBM,IBM,S,,,,A,03/12/24\n");
  // Two sources for the ticker are a contradiction on the command line and give status 2; the
  // input with no ticker at all, tried next, gives status 1.
  EXPECT_EQ(run_with_input({"import", folder, "-", "--symbol", "IBM"}, csv), 2);
  EXPECT_NE(err_.find("standard input: --symbol IBM and the file's Symbol column both name the tickers"),
            std::string::npos)
      << err_;
  // Standard input without a ticker.
  EXPECT_EQ(run_with_input({"import", folder, "-"}, "Date,High,Low,Close,Volume\n2024-03-14,2,1,1,1\n"), 1);
  EXPECT_NE(err_.find("standard input: give --symbol for the prices on standard input"), std::string::npos)
      << err_;
}

TEST_F(ImportTest, EveryMalformedDownloadNamesFileLineAndColumnAndWritesNothing) {
  std::string folder = market("bad");
  struct Case {
    std::string csv;
    std::string message;
  };
  // Dates such as 03/04 and 03/05 fit both day orders, as no number is above 12, and the import
  // refuses them instead of guessing. The last two cases concern the message itself: control
  // characters are shown as the text \x1B and \x07, and a field of 100,000 digits is cut to 80
  // followed by an ellipsis in UTF-8.
  const Case cases[] = {
      {"Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n2024-03-09,2,1,1.5,100\n",
       "line 3, column Date: 2024-03-09 is a Saturday; the price file holds weekdays only: remove the row"},
      {"Date,High,Low,Close,Volume\n03/04/2024,2,1,1.5,100\n03/05/2024,2,1,1.5,100\n",
       "line 2, column Date: the dates read both as MM/DD/YYYY and as DD/MM/YYYY"},
      {"Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n2024-03-04,2,1,1.5,100\n",
       "line 3, column Date: 2024-03-04 appears twice (also on line 2); remove one of the rows"},
      {"Date,High,Low,Close\n2024-03-04,2,1,1.5\n", "line 1: the header has no Volume (or Vol.) column"},
      {"Date,Close/Last,Volume,Open,High,Low\n03/13/2024,$12.50,100,$1,$1x,$1\n",
       "line 2, column High: \"$1x\" is not a price from 0 to 32767.9999"},
      {"Symbol,Date,High,Low,Close,Volume\n\x1B]0;X\x07,2024-03-04,2,1,1.5,100\n",
       "line 2, column Symbol: ticker \"\\x1B]0;X\\x07\" is not allowed"},
      {"Date,High,Low,Close,Volume\n2024-03-04," + std::string(100'000, '7') + ",1,1.5,100\n",
       "line 2, column High: \"" + std::string(80, '7') + "\xE2\x80\xA6\" is not a price"},
  };
  // All cases share one folder and overwrite one ibm.csv. That works because a refused import
  // leaves the folder as it was, which is checked once after the loop.
  for (const Case& c : cases) {
    std::string source = write_csv("ibm.csv", c.csv);
    EXPECT_EQ(run({"import", folder, source}), 1) << c.csv;
    // rfind() with position 0 tests whether the message begins with this text; what follows it,
    // such as further advice, is left open.
    EXPECT_EQ(err_.rfind("zeldata import: " + source + ": " + c.message, 0), 0u) << err_;
    EXPECT_NE(err_.find("; nothing written from it\n"), std::string::npos) << err_;
    // Bounds the message for the case with the 100,000-digit field, which would otherwise be
    // echoed in full.
    EXPECT_LT(err_.size(), 400u);
    // A raw escape character from the CSV would be acted on by the user's terminal, so it must not
    // reach the message.
    EXPECT_EQ(err_.find('\x1B'), std::string::npos) << err_;
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"SECLIST.DAT", "SECLIST.IDX"}));
  EXPECT_EQ(run({"import", folder, folder_ + "/none.csv"}), 1);
  EXPECT_NE(err_.find("cannot read " + folder_ + "/none.csv: no such file or folder\n"), std::string::npos);
  // A bare word after the folder is taken as a path, not as a ticker; the message points the user
  // to --symbol.
  EXPECT_EQ(run({"import", folder, "IBM", folder_ + "/ibm.csv"}), 1);
  EXPECT_NE(err_.find("cannot read IBM: no such file or folder (a ticker goes with --symbol: --symbol IBM)"),
            std::string::npos)
      << err_;
}

// The weekdays of March 2024 as CSV rows, each with values of its own.
std::vector<std::string> march_rows() {
  std::vector<std::string> rows;
  // Stopping at 29 loses no weekday, since 30 and 31 March 2024 were a Saturday and a Sunday.
  for (int day = 1; day <= 29; ++day) {
    int weekday = (day + 3) % 7;  // 1 March 2024 was a Friday
    // Monday counts as 0: day 1 gives 4, day 2 gives 5 and day 3 gives 6, both skipped, and day 4
    // gives 0 again.
    if (weekday >= 5) continue;
    char row[80];
    // Day 4 becomes "2024-03-04,104.5,103.25,104,4000". The close lies between low and high on
    // each day, and no two rows are alike, so a day stored in the wrong place changes the bytes of
    // the file.
    std::snprintf(row, sizeof row, "2024-03-%02d,%d.5,%d.25,%d,%d\n", day, 100 + day, 99 + day, 100 + day,
                  1000 * day);
    rows.push_back(row);
  }
  return rows;
}

std::string csv_of(const std::vector<std::string>& rows, size_t from, size_t to) {
  std::string text = "Date,High,Low,Close,Volume\n";
  // Takes the rows from `from` up to but not including `to`; a `to` past the end is cut to the
  // rows there are.
  for (size_t i = from; i < to && i < rows.size(); ++i) text += rows[i];
  return text;
}

TEST_F(ImportTest, AMonthUpdatedDayByDayEqualsOneImport) {
  const std::vector<std::string> rows = march_rows();
  // The slices and the counts in the messages below are worked out for 21 rows, 8 weekend days
  // having dropped out of 29.
  ASSERT_EQ(rows.size(), 21u);
  std::string whole = market("whole"), daily = market("daily"), weekly = market("weekly"),
              halves = market("halves");
  for (const std::string& folder : {whole, daily, weekly, halves}) {
    // Listing IBM first keeps the "not in the security list" note out of the messages that are
    // compared in full below.
    ASSERT_EQ(run({"add", folder, "IBM", "INTERNATIONAL BUSINESS MACHINES"}), 0);
  }
  ASSERT_EQ(run({"import", whole, write_csv("ibm.csv", csv_of(rows, 0, rows.size()))}), 0) << err_;
  // The file from the single import is the reference. Comparing bytes rather than the output of
  // show also covers the header, so the order of the updates must leave no trace in the file.
  const std::string expected = bytes_of(whole + "/IBM.DAT");
  for (size_t day = 0; day < rows.size(); ++day) {
    // One new row a day; and a download of the last five days, as the sites give it.
    ASSERT_EQ(run({"import", daily, write_csv("ibm.csv", csv_of(rows, day, day + 1))}), 0) << err_;
    // size_t has no negative values, so day - 4 would wrap round for the first four days. For the
    // last day, 20, the slice starts at 16 and holds five rows, four of them already stored.
    size_t from = day < 4 ? 0 : day - 4;
    ASSERT_EQ(run({"import", weekly, write_csv("ibm.csv", csv_of(rows, from, day + 1))}), 0) << err_;
  }
  // These are the messages of the last import in the loop, the weekly one for row 20; swapping the
  // two imports above would break this check. An update at the end of the file is expected to
  // print no note about the short history.
  EXPECT_EQ(err_, "updated " + weekly +
                      "/IBM.DAT: 1 day added at the end, 4 days already held kept; now 21 "
                      "weekdays from 2024-03-01 to 2024-03-29\n");
  EXPECT_EQ(bytes_of(daily + "/IBM.DAT"), expected);
  EXPECT_EQ(bytes_of(weekly + "/IBM.DAT"), expected);
  // The later half first: the earlier days go in front.
  ASSERT_EQ(run({"import", halves, write_csv("ibm.csv", csv_of(rows, 10, rows.size()))}), 0) << err_;
  // Rows 0 to 9 go before the 11 stored rows, so the existing days have to move back in the file.
  ASSERT_EQ(run({"import", halves, write_csv("ibm.csv", csv_of(rows, 0, 10))}), 0) << err_;
  EXPECT_EQ(err_, "updated " + halves +
                      "/IBM.DAT: 10 days added at the start; now 21 weekdays from "
                      "2024-03-01 to 2024-03-29\n"
                      "note: IBM has a short history, 21 days with a close: the ratings look at 346 "
                      "trading days, so the reports rate it on a window partly without prices until "
                      "it has them\n");
  EXPECT_EQ(bytes_of(halves + "/IBM.DAT"), expected);
  // Nothing new: the file is left alone.
  ASSERT_EQ(run({"import", daily, write_csv("ibm.csv", csv_of(rows, 18, 21))}), 0) << err_;
  // Rows 18 to 20 are the last three days, all held already; the message counts the 21 days of the
  // file, not the three of the CSV.
  EXPECT_EQ(err_, daily +
                      "/IBM.DAT is up to date: it already holds every day of the CSV (21 weekdays "
                      "from 2024-03-01 to 2024-03-29)\n");
}

TEST_F(ImportTest, DaysAlreadyHeldChangeOnlyWithReplace) {
  std::string folder = market("replace");
  const std::string header = "Date,High,Low,Close,Volume\n";
  // The 5th, a Tuesday, is left out on purpose, so the next CSV has a gap to fill.
  ASSERT_EQ(run({"import", folder,
                 write_csv("ibm.csv", header + "2024-03-04,2,1,1.5,100\n2024-03-06,2,1,1.5,100\n")}),
            0);
  // Gives the 4th other values and brings the missing 5th, but says nothing of the 6th. The 6th
  // then tells --replace, which keeps it, from --replace-all, which drops it.
  std::string revised = write_csv("ibm.csv", header + "2024-03-04,3,1,2.5,100\n2024-03-05,2,1,1.75,100\n");
  ASSERT_EQ(run({"import", folder, revised}), 0) << err_;
  EXPECT_NE(
      err_.find("updated " + folder + "/IBM.DAT: 1 day filled in, 1 day already held kept; now 3 weekdays"),
      std::string::npos)
      << err_;
  EXPECT_NE(err_.find("note: IBM: 1 day the price file already held has other values in the CSV; kept "
                      "(--replace takes the CSV's)\n"),
            std::string::npos)
      << err_;
  EXPECT_EQ(show(folder, "IBM"),
            "day,date,high,low,close,volume\n16135,2024-03-04,2.00,1.00,1.50,100\n"
            "16136,2024-03-05,2.00,1.00,1.75,100\n16137,2024-03-06,2.00,1.00,1.50,100\n");
  ASSERT_EQ(run({"import", folder, revised, "--replace"}), 0) << err_;
  // Both days of the CSV count as replaced, even the 5th, whose values were already stored by the
  // run before.
  EXPECT_NE(err_.find("2 days replaced; now 3 weekdays"), std::string::npos) << err_;
  EXPECT_EQ(show(folder, "IBM"),
            "day,date,high,low,close,volume\n16135,2024-03-04,3.00,1.00,2.50,100\n"
            "16136,2024-03-05,2.00,1.00,1.75,100\n16137,2024-03-06,2.00,1.00,1.50,100\n");
  // The file is made anew from the CSV alone, so the 6th, held until now, disappears.
  ASSERT_EQ(run({"import", folder, revised, "--replace-all"}), 0) << err_;
  EXPECT_EQ(show(folder, "IBM"),
            "day,date,high,low,close,volume\n16135,2024-03-04,3.00,1.00,2.50,100\n"
            "16136,2024-03-05,2.00,1.00,1.75,100\n");
}

TEST_F(ImportTest, AnUpdateKeepsTheHeaderBytesItDoesNotOwn) {
  std::string folder = market("header");
  const std::string header = "Date,High,Low,Close,Volume\n";
  ASSERT_EQ(run({"import", folder, write_csv("ibm.csv", header + "2024-03-04,2,1,1.5,100\n")}), 0);
  {
    // Opening for both reading and writing keeps the existing content, where ios::out alone would
    // empty the file. The enclosing block closes the stream, so the byte is on file before the
    // next import reads it.
    std::fstream file(folder + "/IBM.DAT", std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(100);
    file.put('Z');
  }
  ASSERT_EQ(run({"import", folder, write_csv("ibm.csv", header + "2024-03-05,2,1,1.5,100\n")}), 0);
  // Byte 100 lies inside the 512-byte header block, so the update must carry the old block over
  // rather than build a fresh one.
  EXPECT_EQ(bytes_of(folder + "/IBM.DAT")[100], 'Z');
  // A file whose header cannot be merged into is left alone.
  std::ofstream(folder + "/IBM.DAT", std::ios::binary | std::ios::trunc) << "short";
  // Five bytes cannot be a header, and merging would need one. The import fails and leaves the
  // damaged file to the user, who may ask for --replace-all.
  EXPECT_EQ(run({"import", folder, write_csv("ibm.csv", header + "2024-03-06,2,1,1.5,100\n")}), 1);
  EXPECT_NE(err_.find("IBM: cannot merge: the header block of " + folder +
                      "/IBM.DAT cannot be read (5 of 512 "
                      "bytes); --replace-all rewrites the file from the CSV"),
            std::string::npos)
      << err_;
  EXPECT_EQ(bytes_of(folder + "/IBM.DAT"), "short");
}

TEST_F(ImportTest, AFolderOfFilesImportsEachAndGoesOnPastABadOne) {
  std::string folder = market("bulk");
  std::string downloads = folder_ + "/downloads";
  fs::create_directory(downloads);
  const std::string header = "Date,High,Low,Close,Volume\n";
  // The tickers come from the file names: aa.csv gives AA, and IBM.CSV shows that the extension
  // may be in capitals. notes.txt is passed over without counting as a failure.
  std::ofstream(downloads + "/aa.csv") << header << "2024-03-04,2,1,1.5,100\n2024-03-05,2,1,1.5,100\n";
  std::ofstream(downloads + "/IBM.CSV") << header << "2024-03-04,2,1,1.5,100\n2024-03-05,2,1,1.5,100\n";
  std::ofstream(downloads + "/bad.csv") << header << "2024-03-04,2,1,1.5\n";
  std::ofstream(downloads + "/notes.txt") << "not a price file\n";
  // IBM is listed beforehand, so that --add has only AA to add.
  ASSERT_EQ(run({"add", folder, "IBM", "INTERNATIONAL BUSINESS MACHINES"}), 0);
  // One bad file is enough for status 1, although the two good ones are imported.
  EXPECT_EQ(run({"import", folder, downloads, "--add", "--group", "SP"}), 1);
  EXPECT_EQ(
      err_,
      "zeldata import: " + downloads +
          "/bad.csv: line 2: 4 fields where the header's columns need 5; "
          "complete the row or remove it; nothing written from it\n"
          "imported 2 securities from 2 files: 2 new, 0 updated, 0 up to date; 1 added to the security list\n"
          "note: 2 securities with a short history (IBM, AA): fewer than 346 days with a close, "
          "which the ratings look at, so the reports rate them on windows partly without prices\n"
          "zeldata import: 1 file failed (above); nothing was written for it\n");
  ASSERT_EQ(run({"list", folder, "--csv"}), 0);
  // --group SP reaches only the security this run added. IBM's entry stays as the add command made
  // it, with no group and no first date.
  EXPECT_EQ(out_,
            "symbol,name,type,market,group,op,status,first_date\n"
            "AA,AA,S,,SP,,A,03/04/24\n"
            "IBM,INTERNATIONAL BUSINESS MACHINES,S,,,,A,\n");
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"AA.DAT", "IBM.DAT", "SECLIST.DAT", "SECLIST.IDX", "VOLSCALE.ZEL"}));
  EXPECT_EQ(run({"import", folder, downloads, "--symbol", "X"}), 1);
  EXPECT_NE(err_.find("--symbol names the security of one CSV file"), std::string::npos);
  EXPECT_EQ(run({"import", folder + "/none", downloads}), 1);
  EXPECT_EQ(run({"import", folder_ + "/downloads_none", downloads}), 1);
  fs::remove(downloads + "/bad.csv");
  // With the bad file gone the same folder imports with status 0, and a run that changes nothing
  // prints the summary without the notes.
  ASSERT_EQ(run({"import", folder, downloads}), 0) << err_;
  EXPECT_EQ(err_, "imported 2 securities from 2 files: 0 new, 0 updated, 2 up to date\n");
}

TEST_F(ImportTest, AddNeedsAListAndAFittingName) {
  // The folder is made without init and so has no security list, which --add cannot do without.
  std::string folder = folder_ + "/nolist";
  fs::create_directory(folder);
  std::string csv = write_csv("ibm.csv", "Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n");
  EXPECT_EQ(run({"import", folder, csv, "--add"}), 1);
  EXPECT_NE(err_.find("--add needs a security list in " + folder + " (zeldata init makes one)"),
            std::string::npos);
  folder = market("list");
  // One character more than the name field holds; the name is refused, not cut.
  EXPECT_EQ(run({"import", folder, csv, "--add", "--name", std::string(36, 'N')}), 1);
  EXPECT_NE(err_.find("IBM: name \"" + std::string(36, 'N') +
                      "\" has 36 characters, more than its "
                      "35-character field; nothing written"),
            std::string::npos)
      << err_;
  EXPECT_EQ(run({"import", folder, csv, "--add", "--name", "\x1B]0;X\x07\x1B[2J"}), 1);
  EXPECT_NE(err_.find("IBM: name \"\\x1B]0;X\\x07\\x1B[2J\" holds a control character (U+001B); nothing written"),
            std::string::npos)
      << err_;
  // Neither refused name left a price file behind: the name is checked before anything is written.
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"SECLIST.DAT", "SECLIST.IDX"}));
  ASSERT_EQ(run({"import", folder, csv, "--add", "--name", "INTERNATIONAL BUSINESS MACHINES"}), 0) << err_;
  // The name is 31 characters long and starts at byte 8 of the price file.
  EXPECT_EQ(bytes_of(folder + "/IBM.DAT").substr(8, 31), "INTERNATIONAL BUSINESS MACHINES");
}

// Stooq's bulk download of US shares: a <TICKER> column with the exchange
// suffix, dates YYYYMMDD.
const char* const stooq_bulk =
    "<TICKER>,<PER>,<DATE>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>,<OPENINT>\n"
    "KO.US,D,20240312,000000,60.1,60.5,59.8,60.2,12000000,0\n"
    "PEP.US,D,20240312,000000,165,166,164,165.5,5000000,0\n"
    "KO.US,D,20240313,000000,60.2,60.9,60,60.7,11000000,0\n"
    "PEP.US,D,20240313,000000,165.5,167,165,166.25,5200000,0\n";

TEST_F(ImportTest, TickersAsTheExchangesWriteThem) {
  struct Case {
    const char* name;
    std::string file;  // its name
    std::string csv;
    std::vector<std::string> options;
    std::string listed;  // the symbols of the list, one a line
    std::string note;    // on standard error; empty: no note
  };
  // Has no ticker column, so the ticker has to come from the file's name or from --symbol.
  const std::string plain = "Date,High,Low,Close,Volume\n2024-03-12,2,1,1.5,100\n2024-03-13,2,1,1.75,100\n";
  // A price file is named for its ticker, and that name holds no dot, so BRK.B becomes BRK-B.
  // Stripping the suffix comes first: KO.US with .US gives plain KO and no note about dashes. In
  // the last case BRK.B and BRK-B are rows of one security, which is listed once.
  const Case cases[] = {
      {"Stooq bulk file, suffix stripped", "us.csv", stooq_bulk, {"--strip-suffix", ".US"}, "KO\nPEP\n", ""},
      {"Stooq bulk file, suffix kept", "us.csv", stooq_bulk, {}, "KO-US\nPEP-US\n",
       "note: SOURCE: 2 tickers stored with a dash for each dot (a price file's name holds no dot): KO.US "
       "as KO-US, PEP.US as PEP-US; --strip-suffix .US drops the exchange suffix\n"},
      {"a file named for its ticker and suffix, suffix in small letters", "ko.us.csv", plain,
       {"--strip-suffix", ".us"}, "KO\n", ""},
      {"a file named for a class share", "brk.b.csv", plain, {}, "BRK-B\n",
       "note: BRK.B is stored as BRK-B (a price file's name holds no dot); either form names it in "
       "zeldata's commands\n"},
      {"--symbol of a class share", "prices.csv", plain, {"--symbol", "BRK.B"}, "BRK-B\n",
       "note: BRK.B is stored as BRK-B"},
      {"--symbol with its suffix stripped", "prices.csv", plain,
       {"--symbol", "KO.US", "--strip-suffix", ".US"}, "KO\n", ""},
      {"a Symbol column of class shares, BRK.B and BRK-B one security", "many.csv",
       "Symbol,Date,High,Low,Close,Volume\nBRK.B,2024-03-12,2,1,1.5,100\nBF.B,2024-03-12,3,2,2.5,100\n"
       "BRK-B,2024-03-13,2,1,1.75,100\n",
       {}, "BF-B\nBRK-B\n",
       "note: SOURCE: 2 tickers stored with a dash for each dot (a price file's name holds no dot): BRK.B "
       "as BRK-B, BF.B as BF-B\n"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string folder = market("tickers" + std::to_string(++n));
    // A subfolder for each case lets the CSV keep its exact name, which may be where the ticker
    // comes from, while names like us.csv occur more than once.
    fs::create_directory(folder_ + "/" + std::to_string(n));
    std::string source = write_csv(std::to_string(n) + "/" + c.file, c.csv);
    std::vector<std::string> words = {"import", folder, source, "--add"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(words), 0) << err_;
    std::string note = c.note;
    if (note.find("SOURCE") != std::string::npos) note.replace(note.find("SOURCE"), 6, source);
    // Other notes, such as the one on short histories, may still be printed, so only the phrase
    // about dots is looked for.
    if (note.empty()) {
      EXPECT_EQ(err_.find("a price file's name holds no dot"), std::string::npos) << err_;
    } else {
      EXPECT_NE(err_.find(note), std::string::npos) << err_;
    }
    ASSERT_EQ(run({"list", folder, "--csv"}), 0);
    std::string listed;
    // Starts at the newline that ends the heading and takes the text from after each newline to
    // the next comma, the symbol. The newline at the very end of the output stops the loop.
    for (size_t at = out_.find('\n'); at + 1 < out_.size(); at = out_.find('\n', at + 1))
      listed += out_.substr(at + 1, out_.find(',', at) - at - 1) + "\n";
    EXPECT_EQ(listed, c.listed);
  }
  // Imported without --add this time: the prices are stored all the same, and KO's rows are picked
  // out from between PEP's.
  std::string folder = market("stooq");
  ASSERT_EQ(run({"import", folder, write_csv("us.csv", stooq_bulk), "--strip-suffix", ".US"}), 0) << err_;
  EXPECT_EQ(show(folder, "KO"),
            "day,date,high,low,close,volume\n16143,2024-03-12,60.50,59.80,60.20,12000000\n"
            "16144,2024-03-13,60.90,60.00,60.70,11000000\n");
}

TEST_F(ImportTest, TheTickerComesFromOnePlaceOrTheCommandLineIsRefused) {
  std::string folder = market("usage");
  std::string bulk = write_csv("us.csv", stooq_bulk);
  // Refused although KO.US is in the file: --symbol does not select rows from a file that names
  // its own tickers.
  EXPECT_EQ(run({"import", folder, bulk, "--symbol", "KO"}), 2);
  EXPECT_EQ(err_, "zeldata import: " + bulk +
                      ": --symbol KO and the file's <TICKER> column both name the tickers; leave out "
                      "--symbol (the column names each row's security); nothing written from it\n");
  // The command line is at fault whatever the rows hold.
  std::string bad = write_csv("bad.csv", std::string(stooq_bulk) + "KO.US,D,20240314,000000,1,x,1,1,1,0\n");
  EXPECT_EQ(run({"import", folder, bad, "--symbol", "KO"}), 2);
  EXPECT_NE(err_.find(": --symbol KO and the file's <TICKER> column both name the tickers"),
            std::string::npos)
      << err_;
  // No dot, a dot with nothing after it, and an empty word: none is a suffix that could be
  // stripped.
  for (const char* suffix : {"US", ".", ""}) {
    EXPECT_EQ(run({"import", folder, bulk, "--strip-suffix", suffix}), 2) << suffix;
    EXPECT_NE(err_.find("--strip-suffix wants an exchange suffix that begins with a dot, such as .US"),
              std::string::npos)
        << err_;
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"SECLIST.DAT", "SECLIST.IDX"}));
}

TEST_F(ImportTest, AClassShareIsRefusedWhereItsDashedFormIsAnotherSecuritys) {
  std::string folder = market("shared");
  // Listed in small letters and without prices, so the clash is found through the list and not
  // through an existing BRK-B.DAT.
  ASSERT_EQ(run({"add", folder, "brk-b", "ANOTHER SECURITY"}), 0) << err_;
  const std::string plain = "Date,High,Low,Close,Volume\n2024-03-12,2,1,1.5,100\n";
  const std::string refused =
      "the price file of BRK-B would be BRK-B.DAT, the price file of the security brk-b (file names "
      "do not tell capitals from small letters); choose another ticker";
  // The four ways by which BRK.B can arrive: the file's name, --symbol, a ticker column and the
  // add command. The CSVs are written while this table is built, so each needs a name of its own.
  const std::vector<std::vector<std::string>> commands = {
      {"import", folder, write_csv("brk.b.csv", plain)},
      {"import", folder, write_csv("prices.csv", plain), "--symbol", "BRK.B"},
      {"import", folder,
       write_csv("many.csv", "Ticker,Date,High,Low,Close,Volume\nBRK.B,2024-03-12,2,1,1.5,100\n")},
      {"add", folder, "BRK.B", "BERKSHIRE HATHAWAY B"},
  };
  for (const std::vector<std::string>& words : commands) {
    EXPECT_EQ(run(words), 1) << words[2];
    EXPECT_NE(err_.find(refused), std::string::npos) << err_;
    // The note that BRK.B is stored as BRK-B would be untrue here, since nothing was stored.
    EXPECT_EQ(err_.find("stored as"), std::string::npos) << err_;
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"SECLIST.DAT", "SECLIST.IDX"}));
  ASSERT_EQ(run({"list", folder, "--csv"}), 0);
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\nbrk-b,ANOTHER SECURITY,S,,,,A,\n");
}

// A download with `bad` bad rows among good ones, each bad in its own way.
std::string download_with_bad_rows(int bad) {
  // Each text is a printf format with one place for a two-digit day; the last one has the fault in
  // its fixed month, 13.
  const char* const faults[] = {
      "2024-03-%02d,abc,1,1.5,100\n",    // a price that is none
      "2024-03-%02d,2,1,1.5\n",          // a field short
      "2024-03-%02d,1,2,1.5,100\n",      // low above high
      "2024-03-%02d,2,1,1.5,1.5M5\n",    // a volume that is none
      "2024-13-%02d,2,1,1.5,100\n",      // no such month
  };
  std::string text = "Date,High,Low,Close,Volume\n2024-03-01,2,1,1.5,100\n";
  for (int i = 0; i < bad; ++i) {
    char row[64];
    // The faults take turns, and the days run from 4 to 23 before they start again, so the day
    // number itself is one that March has.
    std::snprintf(row, sizeof row, faults[i % 5], 4 + i % 20);
    text += row;
  }
  return text;
}

TEST_F(ImportTest, AFileWithManyBadRowsNamesThemAllAndWritesNothing) {
  std::string folder = market("rows");
  struct Case {
    int bad;
    int named;  // lines naming a bad row
    std::string closing;
  };
  // At most 20 rows are named one by one: of 25 bad rows, 20 get a line and the closing line
  // counts the other 5.
  const Case cases[] = {
      {5, 5, "5 bad rows (above); nothing written from it\n"},
      {25, 20, "25 bad rows, the first 20 above and 5 more; nothing written from it\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    std::string source = write_csv("ibm.csv", download_with_bad_rows(c.bad));
    EXPECT_EQ(run({"import", folder, source}), 1);
    std::istringstream lines(err_);
    std::string line;
    int named = 0;
    // Stops at the closing line, the one with " bad rows" in it, and leaves it in `line` for the
    // comparison after the loop.
    while (std::getline(lines, line) && line.find(" bad rows") == std::string::npos) {
      std::string expected = "zeldata import: " + source + ": line " + std::to_string(named + 3);
      EXPECT_EQ(line.rfind(expected, 0), 0u) << line;
      ++named;
    }
    EXPECT_EQ(named, c.named);
    EXPECT_EQ(line + "\n", "zeldata import: " + source + ": " + c.closing);
    // The closing line has to be the last of the output.
    EXPECT_FALSE(std::getline(lines, line)) << line;
  }
  EXPECT_EQ(names_in(folder), (std::vector<std::string>{"SECLIST.DAT", "SECLIST.IDX"}));
}

}  // namespace
