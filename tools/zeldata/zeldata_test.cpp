/*
 * Runs whole zeldata commands through the fixture and checks the exit status, both output streams
 * and the bytes of the files they leave. Each test builds its folder with make_list or the demo
 * command, then acts on it with further commands; some damage a file directly to reach states that
 * the commands do not make. The fixture's out_ and err_ are looked at after each run, so a test
 * that needs an output later copies it first. Many messages are compared word for word, so a
 * change of wording in a command shows up here.
 */
#include "tools/zeldata/zeldata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/index_node.h"
#include "tools/zeldata/zeldata_test_support.h"
#include "zel_version.h"

namespace {

namespace fs = std::filesystem;

TEST_F(ZeldataTest, InitMakesAnEmptyListOnce) {
  make_list();
  EXPECT_TRUE(fs::exists(data() + "/SECLIST.DAT"));
  EXPECT_TRUE(fs::exists(data() + "/SECLIST.IDX"));
  ASSERT_EQ(run({"list", data(), "--csv"}), 0);
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\n");
  // A second init must fail rather than empty a list in use, and the last run shows that a folder
  // that is not there is refused.
  EXPECT_EQ(run({"init", data()}), 1);
  EXPECT_NE(err_.find("already holds a security list"), std::string::npos);
  EXPECT_EQ(run({"init", folder_ + "/missing"}), 1);
}

TEST_F(ZeldataTest, AddStoresAndReplacesRecordsListedInKeyOrder) {
  make_list();
  ASSERT_EQ(run({"add", data(), "IBM", "INTERNATIONAL BUSINESS MACHINES", "--market", "NY",
                 "--group", "DJ", "--op", "X", "--first-date", "01/02/90"}),
            0)
      << err_;
  // AA is added after IBM but must be listed before it. This call also covers the "--type=P" form,
  // and its name holds a comma, which the CSV must put in quotes.
  ASSERT_EQ(run({"add", data(), "AA", "ALCOA, INC", "--type=P", "--status", "I"}), 0) << err_;
  // Adding again replaces the whole record and merges nothing: market NY, op X and the first date
  // are gone from the listing below, while type and status show their defaults S and A.
  ASSERT_EQ(run({"add", data(), "IBM", "IBM CORP", "--group", "SP"}), 0) << err_;
  EXPECT_NE(err_.find("replaced IBM"), std::string::npos);
  ASSERT_EQ(run({"list", data(), "--csv"}), 0);
  EXPECT_EQ(out_,
            "symbol,name,type,market,group,op,status,first_date\n"
            "AA,\"ALCOA, INC\",P,,,,I,\n"
            "IBM,IBM CORP,S,,SP,,A,\n");
  ASSERT_EQ(run({"list", data()}), 0);
  EXPECT_NE(out_.find("IBM      IBM CORP                            S     SP    A"),
            std::string::npos)
      << out_;
}

TEST_F(ZeldataTest, NamesAreStoredInCodePage437AndShownInUtf8) {
  make_list();
  // Code page 437 has É and Ü but no en dash, so the dash alone is named in the message.
  ASSERT_EQ(run({"add", data(), "NESN", "NESTLÉ S.A. – ZÜRICH"}), 1);
  EXPECT_NE(err_.find("name \"NESTLÉ S.A. – ZÜRICH\" holds \"–\" (U+2013), which the PC's character "
                      "set (code page 437) does not have"),
            std::string::npos)
      << err_;
  // 2024 is a leap year, so 29 February is a valid first date here; the next test has the same day
  // of 2023 refused.
  ASSERT_EQ(run({"add", data(), "NESN", "NESTLÉ S.A. ZÜRICH", "--first-date", "02/29/24"}), 0) << err_;
  // The first record's name starts at byte 8. It has 18 characters and takes 18 bytes in code page
  // 437, where UTF-8 would need 20: É is stored as 90 and Ü as 9A in hex.
  std::string record = bytes_of(data() + "/SECLIST.DAT").substr(8, 18);
  EXPECT_EQ(record, "NESTL\x90 S.A. Z\x9ARICH");
  ASSERT_EQ(run({"list", data()}), 0);
  // The name is padded by characters, not bytes: its two accented letters take four bytes in UTF-8
  // but two columns.
  EXPECT_NE(out_.find("NESN     NESTLÉ S.A. ZÜRICH                  S           A  02/29/24\n"),
            std::string::npos)
      << out_;
  ASSERT_EQ(run({"list", data(), "--csv"}), 0);
  EXPECT_NE(out_.find("NESN,NESTLÉ S.A. ZÜRICH,S,,,,A,02/29/24"), std::string::npos) << out_;
}

TEST_F(ZeldataTest, AddNamesTheFieldThatDoesNotFitAndStoresNothing) {
  make_list();
  struct Case {
    std::vector<std::string> words;
    std::string message;
  };
  // The first name is one character longer than its field. The dots of "..\X" become dashes before
  // the ticker is checked, so its message shows both forms. In "\xE9t\xE9" the byte E9 opens a
  // three-byte UTF-8 sequence that "t" cannot continue, hence the fault at byte 1. The
  // 200-character name is quoted with 80 characters and an ellipsis, yet its full length is
  // reported.
  const Case cases[] = {
      {{"IBM", std::string(36, 'N')},
       "name \"" + std::string(36, 'N') + "\" has 36 characters, more than its 35-character field"},
      {{"IBM", "IBM", "--market", "NYS"}, "market \"NYS\" has 3 characters, more than its 2-character field"},
      {{"LONGSYMBOL", "X"}, "ticker \"LONGSYMBOL\" has 10 characters: a ticker is 1 to 8 letters, digits"},
      {{"..\\X", "X"}, "\"..\\X\" is stored as --\\X: ticker \"--\\X\" is not allowed"},
      {{"BRK/A", "X"}, "ticker \"BRK/A\" is not allowed"},
      {{"IBM", "X", "--first-date", "1990-01-02"}, "first date \"1990-01-02\" is not a date MM/DD/YY"},
      {{"IBM", "X", "--first-date", "02/29/23"}, "first date \"02/29/23\" is not a date MM/DD/YY"},
      // Text from outside is quoted with its control characters and stray
      // bytes in hex, and cut at 80 characters.
      {{"IBM", "TAB\tNAME"}, "name \"TAB\\x09NAME\" holds a control character (U+0009)"},
      {{"IBM", "\xE9t\xE9"}, "name \"\\xE9t\\xE9\" is not UTF-8 text (byte 1)"},
      {{"IBM", "\x1B]0;owned\x07\x1B[2J"},
       "name \"\\x1B]0;owned\\x07\\x1B[2J\" holds a control character (U+001B)"},
      {{"\x1B[2J", "X"}, "ticker \"\\x1B[2J\" is not allowed"},
      {{"IBM", std::string(200, 'N')},
       "name \"" + std::string(80, 'N') + "\xE2\x80\xA6\" has 200 characters, more than its 35-character field"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words = {"add", data()};
    words.insert(words.end(), c.words.begin(), c.words.end());
    EXPECT_EQ(run(words), 1) << c.message;
    EXPECT_NE(err_.find("zeldata add: " + c.message), std::string::npos) << err_;
    EXPECT_NE(err_.find("nothing stored"), std::string::npos) << err_;
    // The message must not carry a raw escape byte, whatever the words held.
    EXPECT_EQ(err_.find('\x1B'), std::string::npos) << err_;
  }
  // The cases share one list, so a list that is still empty here shows that none of them stored a
  // record.
  ASSERT_EQ(run({"list", data(), "--csv"}), 0);
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\n");
}

// A list written by another program may hold control bytes in a name: list
// and its CSV show them in hex, so the terminal never receives an escape
// sequence (this one would retitle and clear it).
TEST_F(ZeldataTest, ControlBytesInAStoredNameAreShownInHex) {
  make_list();
  ASSERT_EQ(run({"add", data(), "IBM", "INTERNATIONAL BUSINESS MACHINES"}), 0) << err_;
  // Eleven bytes, which replace "INTERNATION" and leave "AL BUSINESS MACHINES" of the stored name.
  // They have to be written into the file directly, because add refuses control characters.
  const std::string hostile = "\x1B]0;X\x07\x1B[2J\x7F";
  {
    std::fstream file(data() + "/SECLIST.DAT", std::ios::in | std::ios::out | std::ios::binary);
    // Byte 8 is the start of the first record's name. The enclosing block closes the stream, so
    // the bytes are on disk before they are read back.
    file.seekp(8);
    file.write(hostile.data(), static_cast<std::streamsize>(hostile.size()));
  }
  ASSERT_EQ(bytes_of(data() + "/SECLIST.DAT").substr(8, hostile.size()), hostile);
  const std::string shown = "\\x1B]0;X\\x07\\x1B[2J\\x7F";
  ASSERT_EQ(run({"list", data()}), 0) << err_;
  EXPECT_NE(out_.find("IBM      " + shown + "AL BUSINESS MACHINES"), std::string::npos) << out_;
  ASSERT_EQ(run({"list", data(), "--csv"}), 0) << err_;
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\nIBM," + shown +
                      "AL BUSINESS MACHINES,S,,,,A,\n");
  // A symbol given on the command line is quoted the same way.
  EXPECT_EQ(run({"show", data(), "\x1B[2J"}), 1);
  EXPECT_EQ(err_, "zeldata show: ticker \"\\x1B[2J\" is not allowed: a ticker is 1 to 8 letters, digits or "
                  "! # $ % & ' ( ) - @ ^ _ ` { } ~ (a dot is stored as -), since it names the price file\n");
  EXPECT_EQ(run({"chart", data(), "\x1B[2J", "--date", "2024-06-28", "-o", folder_ + "/x.svg"}), 1);
  EXPECT_NE(err_.find("zeldata chart: \\x1B[2J does not load (-1)"), std::string::npos) << err_;
}

TEST_F(ZeldataTest, RemoveDeletesTheRecordAndWithPricesItsFile) {
  make_list();
  std::string csv = write_csv("prices.csv", "Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n"
                                            "2024-03-05,2,1,1.5,100\n");
  for (const char* symbol : {"AA", "IBM"}) {
    ASSERT_EQ(run({"add", data(), symbol, "A SECURITY"}), 0);
    ASSERT_EQ(run({"import", data(), csv, "--symbol", symbol}), 0) << err_;
  }
  // Without --prices the record goes and the price file stays, and the message has to say so. IBM
  // then loses both in one call.
  ASSERT_EQ(run({"remove", data(), "AA"}), 0) << err_;
  EXPECT_EQ(err_, "removed AA from the security list; its price file " + data() +
                      "/AA.DAT stays (--prices deletes it)\n");
  EXPECT_TRUE(fs::exists(data() + "/AA.DAT"));
  ASSERT_EQ(run({"remove", data(), "IBM", "--prices"}), 0) << err_;
  EXPECT_EQ(err_, "removed IBM from the security list; deleted " + data() + "/IBM.DAT\n");
  EXPECT_FALSE(fs::exists(data() + "/IBM.DAT"));
  ASSERT_EQ(run({"list", data(), "--csv"}), 0);
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\n");
  // A price file left behind goes with --prices alone.
  EXPECT_EQ(run({"remove", data(), "AA"}), 1);
  EXPECT_NE(err_.find("AA is not in the security list"), std::string::npos) << err_;
  ASSERT_EQ(run({"remove", data(), "AA", "--prices"}), 0) << err_;
  EXPECT_FALSE(fs::exists(data() + "/AA.DAT"));
  EXPECT_EQ(run({"remove", data(), "AA", "--prices"}), 1);
  EXPECT_NE(err_.find("is not in the security list of " + data() + " and has no price file"),
            std::string::npos);
}

TEST_F(ZeldataTest, UsageErrorsExitWithTwoHelpAndVersionWithZero) {
  // No list is made in this test and x.csv does not exist. Status 2 therefore also shows that the
  // usage is checked before any file is needed; a command that went to the files first would fail
  // with 1.
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"frobnicate"}), 2);
  EXPECT_EQ(run({"add", data()}), 2);
  EXPECT_EQ(run({"list", data(), "--colour"}), 2);
  EXPECT_NE(err_.find("unknown option --colour"), std::string::npos);
  EXPECT_EQ(run({"import", data()}), 2);
  EXPECT_NE(err_.find("expected at least 2 arguments, found 1"), std::string::npos) << err_;
  EXPECT_EQ(run({"import", data(), "x.csv", "--volume-divisor", "0"}), 2);
  EXPECT_EQ(run({"import", data(), "x.csv", "--date-format", "YY/MM/DD"}), 2);
  EXPECT_NE(err_.find("--date-format wants one of YYYY-MM-DD, MM/DD/YYYY, DD/MM/YYYY, DD.MM.YYYY, "
                      "YYYYMMDD, not \"YY/MM/DD\""),
            std::string::npos)
      << err_;
  // Each option is valid alone; the pair contradicts itself. In the next call --name lacks the
  // --add that it depends on.
  EXPECT_EQ(run({"import", data(), "x.csv", "--replace", "--replace-all"}), 2);
  EXPECT_EQ(run({"import", data(), "x.csv", "--name", "X"}), 2);
  EXPECT_NE(err_.find("--name goes with --add"), std::string::npos);
  EXPECT_EQ(run({"import", data(), "x.csv", "--symbol", "BRK/B"}), 2);
  EXPECT_EQ(run({"explain", data(), "X", "--date", "2024-13-01"}), 2);
  // An empty value counts as given and must be refused, not taken as a missing option.
  EXPECT_EQ(run({"holidays", "--year", ""}), 2);
  EXPECT_EQ(run({"holidays", "--year", "1979"}), 2);
  EXPECT_NE(err_.find("--year wants a year from 1980 to 2068, not \"1979\""), std::string::npos);
  for (const char* command : {"init", "add", "remove", "import", "list", "show", "explain", "demo",
                              "check", "holidays"}) {
    EXPECT_EQ(run({command, "--help"}), 0) << command;
    // rfind from position 0 can match at the start alone, so this checks that the help begins with
    // the command's own usage line.
    EXPECT_EQ(out_.rfind(std::string("usage: zeldata ") + command, 0), 0u) << out_;
  }
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(run({"--version"}), 0);
  EXPECT_EQ(out_, std::string("zeldata ") + zel_version + "\n");
}

// Friday, Monday and Wednesday: the weekday 2024-03-05 has no row, and the weekend between the
// first two rows is no gap. The prices include a sixteenth (12.0625) and a ten-thousandth
// (13.0001) to show that they come back exactly.
const char* const sample_csv =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-03-01,1,12.5,11.75,12.0625,150000\n"
    "2024-03-04,1,13,12,12.75,200000\n"
    "2024-03-06,1,13.0001,12.5,13,175000\n";

TEST_F(ZeldataTest, ImportThenShowGivesEveryWeekdayBack) {
  make_list();
  ASSERT_EQ(run({"add", data(), "IBM", "INTERNATIONAL BUSINESS MACHINES"}), 0);
  ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", sample_csv)}), 0) << err_;
  // Four weekdays lie from 1 to 6 March, namely the 1st, 4th, 5th and 6th, but only three of them
  // have a close, so the two counts differ.
  EXPECT_EQ(err_, "wrote " + data() +
                      "/IBM.DAT: 4 weekdays from 2024-03-01 to 2024-03-06\n"
                      "note: IBM has a short history, 3 days with a close: the ratings look at 346 "
                      "trading days, so the reports rate it on a window partly without prices until "
                      "it has them\n");
  ASSERT_EQ(run({"show", data(), "IBM"}), 0) << err_;
  // The missing Tuesday comes back as a row of zeros. Day numbers count calendar days with
  // 1980-01-01 as day 1, so they rise by 3 over the weekend, from 16132 to 16135. The Open column
  // of the input is not shown.
  EXPECT_EQ(out_,
            "day,date,high,low,close,volume\n"
            "16132,2024-03-01,12.50,11.75,12.0625,150000\n"
            "16135,2024-03-04,13.00,12.00,12.75,200000\n"
            "16136,2024-03-05,0.00,0.00,0.00,0\n"
            "16137,2024-03-06,13.0001,12.50,13.00,175000\n");
  // The header carries the name of the security list; show's output imports again.
  std::string image = bytes_of(data() + "/IBM.DAT");
  // The name starts at byte 8 of the price file and is 31 characters long.
  EXPECT_EQ(image.substr(8, 31), "INTERNATIONAL BUSINESS MACHINES");
  std::string shown = out_;
  // The round trip: show's output, with its extra day column and its row of zeros, must import to
  // the very same bytes. out_ is copied before this because the next run replaces it.
  ASSERT_EQ(run({"import", data(), write_csv("shown.csv", shown), "--symbol", "IBM", "--replace-all"}), 0)
      << err_;
  EXPECT_EQ(bytes_of(data() + "/IBM.DAT"), image);
}

TEST_F(ZeldataTest, ImportOfADeviceNamedSymbolWritesTheXxFile) {
  make_list();
  ASSERT_EQ(run({"import", data(), write_csv("prn.csv", sample_csv)}), 0) << err_;
  // PRN is a DOS device name and cannot serve as a file name, so the file gets XX added. The
  // symbol itself, taken from the name prn.csv, stays PRN, and show finds the file by it.
  EXPECT_TRUE(fs::exists(data() + "/PRNXX.DAT"));
  EXPECT_NE(err_.find("note: PRN is not in the security list"), std::string::npos);
  ASSERT_EQ(run({"show", data(), "PRN"}), 0);
}

TEST_F(ZeldataTest, ImportAndShowRefuseSymbolsThatCannotNameAFile) {
  make_list();
  // No --symbol is given, so the ticker comes from the file's name. The message must say so, or
  // the user would look for the fault in the CSV's rows.
  EXPECT_EQ(run({"import", data(), write_csv("ibm+us.csv", sample_csv)}), 1);
  EXPECT_NE(err_.find("ibm+us.csv: the ticker \"IBM+US\" is not allowed: a ticker is 1 to 8 letters"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("it comes from the file's name: rename the file or give --symbol; nothing written"),
            std::string::npos)
      << err_;
  EXPECT_EQ(run({"show", data(), "A/B"}), 1);
  // MISSING has seven letters and is a valid ticker, so this run gets past the check that stops
  // A/B and fails on opening the file.
  EXPECT_EQ(run({"show", data(), "MISSING"}), 1);
  EXPECT_NE(err_.find("cannot open"), std::string::npos);
}

TEST_F(ZeldataTest, CheckPassesASoundFolderAndNamesEachProblem) {
  make_list();
  std::string csv = write_csv("ibm.csv", sample_csv);
  for (const char* symbol : {"AA", "IBM", "XON"}) {
    ASSERT_EQ(run({"add", data(), symbol, "A SECURITY"}), 0);
    ASSERT_EQ(run({"import", data(), csv, "--symbol", symbol}), 0) << err_;
  }
  // The folder must pass before it is damaged; otherwise the problems found below could have been
  // there from the start.
  ASSERT_EQ(run({"check", data()}), 0) << out_ << err_;

  // Three kinds of damage follow, one per security: XON loses its price file, ONE gets a single
  // day, so that its first day equals its last, and EMPTY gets a file of no bytes. One check must
  // name all three and not stop at the first.
  fs::remove(data() + "/XON.DAT");
  ASSERT_EQ(run({"add", data(), "ONE", "ONE DAY"}), 0);
  ASSERT_EQ(run({"import", data(),
                 write_csv("one.csv", "Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n")}),
            0);
  ASSERT_EQ(run({"add", data(), "EMPTY", "NO HEADER"}), 0);
  std::ofstream(data() + "/EMPTY.DAT").close();
  EXPECT_EQ(run({"check", data()}), 1);
  EXPECT_NE(out_.find("XON: no price file"), std::string::npos) << out_;
  EXPECT_NE(out_.find("ONE: first day 2024-03-04 is not before last day 2024-03-04"),
            std::string::npos)
      << out_;
  EXPECT_NE(out_.find("EMPTY: the header block"), std::string::npos) << out_;
  // IBM's few days are a short history, a note and no problem.
  EXPECT_EQ(out_.find("IBM: ", out_.find("IBM: note: a short history") + 1), std::string::npos) << out_;
}

// The header line of CSV `text` and its last `keep_from_end` rows before the
// last `cut` ones.
std::string csv_rows(const std::string& text, size_t keep_from_end, size_t cut) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::string rows = lines[0] + "\n";
  size_t end = lines.size() - cut;
  for (size_t i = end - std::min(keep_from_end, end - 1); i < end; ++i) rows += lines[i] + "\n";
  return rows;
}

TEST_F(ZeldataTest, CheckNotesShortAndStaleHistoriesWithoutFailing) {
  std::filesystem::create_directory(data());
  ASSERT_EQ(run({"demo", data(), "--securities", "4", "--end", "2024-06-28"}), 0) << err_;
  ASSERT_EQ(run({"check", data()}), 0) << out_ << err_;
  // The summary has no notes yet, so the two notes counted later come from the two imports.
  EXPECT_EQ(err_, "4 securities, 0 problems\n");
  // SYN0002 listed with 60 days; SYN0003's last five days did not come.
  ASSERT_EQ(run({"show", data(), "SYN0002"}), 0);
  std::string short_csv = write_csv("syn0002.csv", csv_rows(out_, 60, 0));
  ASSERT_EQ(run({"show", data(), "SYN0003"}), 0);
  std::string stale_csv = write_csv("syn0003.csv", csv_rows(out_, 100000, 5));
  // The symbol comes from the name syn0002.csv. --replace-all lets the shorter CSV stand for the
  // whole history; the days it lacks must not survive from the demo file.
  ASSERT_EQ(run({"import", data(), short_csv, "--replace-all"}), 0) << err_;
  // 60 weekdays, two of them holidays without prices.
  EXPECT_NE(err_.find("note: SYN0002 has a short history, 58 days with a close"), std::string::npos)
      << err_;
  ASSERT_EQ(run({"import", data(), stale_csv, "--replace-all"}), 0) << err_;
  EXPECT_EQ(err_.find("short history"), std::string::npos) << err_;
  ASSERT_EQ(run({"check", data()}), 0) << out_ << err_;
  // Notes are counted apart from problems and leave the exit status at 0.
  EXPECT_EQ(err_, "4 securities, 0 problems, 2 notes\n");
  EXPECT_NE(out_.find("SYN0002: note: a short history: the window of its latest day is not full"),
            std::string::npos)
      << out_;
  // The five rows cut are Monday 24 to Friday 28 June, so the last day left is Friday the 21st.
  // The other securities still reach the 28th, which sets the day to compare with.
  EXPECT_NE(out_.find("SYN0003: note: out of date: its last day 2024-06-21 is 5 trading days before "
                      "2024-06-28, the latest of the rated securities"),
            std::string::npos)
      << out_;
  // SYN0001 was not touched and must not be mentioned at all.
  EXPECT_EQ(out_.find("SYN0001"), std::string::npos) << out_;
}

TEST_F(ZeldataTest, CheckFindsADamagedIndex) {
  make_list();
  ASSERT_EQ(run({"add", data(), "IBM", "IBM"}), 0);
  ASSERT_EQ(run({"import", data(), write_csv("ibm.csv", sample_csv)}), 0);
  // Block 2 is the root leaf: a key count above the limit.
  std::fstream index(data() + "/SECLIST.IDX", std::ios::in | std::ios::out | std::ios::binary);
  // Blocks are 512 bytes and counted from 1, so block 2 starts at byte 512. The stream is closed
  // before the check so that the changed byte has reached the file.
  index.seekp(512 + node_count_offset);
  index.put(static_cast<char>(200));
  index.close();
  EXPECT_EQ(run({"check", data()}), 1);
  EXPECT_NE(out_.find("SECLIST.IDX"), std::string::npos) << out_;
}

TEST_F(ZeldataTest, CheckReportsAnEmptyIndexBesideAFullDataFileAsLost) {
  make_list();
  for (const char* symbol : {"AA", "IBM"}) ASSERT_EQ(run({"add", data(), symbol, "A SECURITY"}), 0);
  // The records are kept aside because init refuses a folder that already holds a list: both files
  // must go before it can make an index without keys. The saved records are then written over the
  // new, empty data file.
  const std::string records = bytes_of(data() + "/SECLIST.DAT");
  // An index as a fresh one: no keys.
  fs::remove(data() + "/SECLIST.DAT");
  fs::remove(data() + "/SECLIST.IDX");
  ASSERT_EQ(run({"init", data()}), 0);
  // The unnamed stream is destroyed at the end of the statement, which writes the records out
  // before check opens the file.
  std::ofstream(data() + "/SECLIST.DAT", std::ios::binary | std::ios::trunc) << records;
  EXPECT_EQ(run({"check", data()}), 1);
  EXPECT_EQ(
      out_,
      "SECLIST.IDX: the index lists no security, but SECLIST.DAT holds 2 records: the index is "
      "lost; zeldata rebuild " +
          data() + " makes a new index from the records\n")
      << out_;
  // An index that is not there at all.
  fs::remove(data() + "/SECLIST.IDX");
  EXPECT_EQ(run({"check", data()}), 1);
  EXPECT_NE(out_.find("SECLIST.IDX: missing, but SECLIST.DAT holds 2 records"), std::string::npos)
      << out_ << err_;
  // check must report the missing index without making one, as an empty index in its place would
  // change what the next check sees.
  EXPECT_FALSE(fs::exists(data() + "/SECLIST.IDX"));
}

TEST_F(ZeldataTest, ExplainTakesTheLastDayAndSaysWhenTheDateOrTheHistoryFallShort) {
  ASSERT_EQ(run({"demo", data(), "--securities", "12", "--years", "2", "--end", "2024-06-28"}), 0) << err_;
  ASSERT_EQ(run({"explain", data(), "SYN0001"}), 0) << err_;
  EXPECT_NE(out_.find("analysis date 2024-06-28, latest trading day 2024-06-28"), std::string::npos) << out_;
  EXPECT_EQ(out_.find("short history"), std::string::npos) << out_;
  const std::string last_day = out_;
  // 3 July is three weekdays after the last day, which is near enough to pass without a warning.
  ASSERT_EQ(run({"explain", data(), "SYN0001", "--date", "2024-07-03"}), 0) << err_;
  EXPECT_EQ(err_.find("warning"), std::string::npos) << err_;
  // 46 weekdays: 23 in July, 22 in August and Monday 2 September itself. The run still succeeds,
  // with the ratings of the last day there is.
  ASSERT_EQ(run({"explain", data(), "SYN0001", "--date", "2024-09-02"}), 0) << err_;
  EXPECT_NE(err_.find("warning: --date 2024-09-02 lies 46 weekdays after the last day of SYN0001's history, "
                      "2024-06-28; the ratings are those of that day\n"),
            std::string::npos)
      << err_;
  // A date before the first day has no earlier prices to fall back on, so it is an error and not a
  // warning.
  EXPECT_EQ(run({"explain", data(), "SYN0001", "--date", "2020-01-02"}), 1);
  EXPECT_NE(err_.find("zeldata explain: --date 2020-01-02 lies before the history of SYN0001, which starts "),
            std::string::npos)
      << err_;
  // SYN0012 has a short history: the window reaches before its first day.
  ASSERT_EQ(run({"explain", data(), "SYN0012"}), 0) << err_;
  // 159 of the 346 trading days lie before the file's first day. The ratings are still given, with
  // status 0.
  EXPECT_NE(out_.find("short history: 187 of the 346 trading days the indicators read lie in the file "
                      "(from "),
            std::string::npos)
      << out_;
  // With --csv the note moves to standard error, which keeps it out of the data on standard
  // output.
  ASSERT_EQ(run({"explain", data(), "SYN0012", "--csv"}), 0) << err_;
  EXPECT_NE(err_.find("note: short history: 187 of the 346"), std::string::npos) << err_;
  EXPECT_EQ(run({"explain", data(), "NONE"}), 1);
  EXPECT_NE(err_.find("cannot open " + data() + "/NONE.DAT"), std::string::npos) << err_;
}

}  // namespace
