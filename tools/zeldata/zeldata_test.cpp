#include "tools/zeldata/zeldata.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "files/index_node.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

namespace fs = std::filesystem;

class ZeldataTest : public ::testing::Test {
 protected:
  void TearDown() override { clear_drive_folders(); }

  int run(std::vector<std::string> words) {
    std::ostringstream out, err;
    int status = run_zeldata(words, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  std::string write_csv(const std::string& name, const std::string& text) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::string data() const { return folder_ + "/data"; }

  void make_list() {
    fs::create_directory(data());
    ASSERT_EQ(run({"init", data()}), 0) << err_;
  }

  TestFolder temp_{"zeldata"};
  std::string folder_ = temp_.path().string();
  std::string out_;
  std::string err_;
};

TEST_F(ZeldataTest, InitMakesAnEmptyListOnce) {
  make_list();
  EXPECT_TRUE(fs::exists(data() + "/SECLIST.DAT"));
  EXPECT_TRUE(fs::exists(data() + "/SECLIST.IDX"));
  ASSERT_EQ(run({"list", data(), "--csv"}), 0);
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\n");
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
  ASSERT_EQ(run({"add", data(), "AA", "ALCOA, INC", "--type=P", "--status", "I"}), 0) << err_;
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

TEST_F(ZeldataTest, AddRefusesTextsWiderThanTheirFieldsAndUnsafeSymbols) {
  make_list();
  EXPECT_EQ(run({"add", data(), "IBM", std::string(36, 'N')}), 1);
  EXPECT_NE(err_.find("longer than its 35-character field"), std::string::npos);
  EXPECT_EQ(run({"add", data(), "IBM", "IBM", "--market", "NYS"}), 1);
  EXPECT_EQ(run({"add", data(), "LONGSYMBOL", "X"}), 1);
  EXPECT_EQ(run({"add", data(), "..\\X", "X"}), 1);
  EXPECT_EQ(run({"add", data(), "BRK.A", "X"}), 1);
  ASSERT_EQ(run({"list", data(), "--csv"}), 0);
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\n");
}

TEST_F(ZeldataTest, UsageErrorsExitWithTwoAndHelpWithZero) {
  EXPECT_EQ(run({}), 2);
  EXPECT_EQ(run({"frobnicate"}), 2);
  EXPECT_EQ(run({"add", data()}), 2);
  EXPECT_EQ(run({"list", data(), "--colour"}), 2);
  EXPECT_NE(err_.find("unknown option --colour"), std::string::npos);
  EXPECT_EQ(run({"import", data(), "X", "x.csv", "--volume-divisor", "0"}), 2);
  EXPECT_EQ(run({"explain", data(), "X"}), 2);
  for (const char* command : {"init", "add", "import", "list", "show", "explain", "demo", "check"}) {
    EXPECT_EQ(run({command, "--help"}), 0) << command;
    EXPECT_EQ(out_.rfind(std::string("usage: zeldata ") + command, 0), 0u) << out_;
  }
  EXPECT_EQ(run({"--help"}), 0);
}

const char* const sample_csv =
    "Date,Open,High,Low,Close,Volume\n"
    "2024-03-01,1,12.5,11.75,12.0625,150000\n"
    "2024-03-04,1,13,12,12.75,200000\n"
    "2024-03-06,1,13.0001,12.5,13,175000\n";

TEST_F(ZeldataTest, ImportThenShowGivesEveryWeekdayBack) {
  make_list();
  ASSERT_EQ(run({"add", data(), "IBM", "INTERNATIONAL BUSINESS MACHINES"}), 0);
  ASSERT_EQ(run({"import", data(), "IBM", write_csv("ibm.csv", sample_csv)}), 0) << err_;
  EXPECT_NE(err_.find("4 weekdays from 2024-03-01 to 2024-03-06, 1 of them without a row"),
            std::string::npos)
      << err_;
  ASSERT_EQ(run({"show", data(), "IBM"}), 0) << err_;
  EXPECT_EQ(out_,
            "day,date,high,low,close,volume\n"
            "16132,2024-03-01,12.50,11.75,12.0625,150000\n"
            "16135,2024-03-04,13.00,12.00,12.75,200000\n"
            "16136,2024-03-05,0.00,0.00,0.00,0\n"
            "16137,2024-03-06,13.0001,12.50,13.00,175000\n");
  // The header carries the name of the security list; show's output imports again.
  std::string image = bytes_of(data() + "/IBM.DAT");
  EXPECT_EQ(image.substr(8, 31), "INTERNATIONAL BUSINESS MACHINES");
  std::string shown = out_;
  ASSERT_EQ(run({"import", data(), "IBM", write_csv("shown.csv", shown)}), 0) << err_;
  EXPECT_EQ(bytes_of(data() + "/IBM.DAT"), image);
}

TEST_F(ZeldataTest, ImportOfADeviceNamedSymbolWritesTheXxFile) {
  make_list();
  ASSERT_EQ(run({"import", data(), "PRN", write_csv("prn.csv", sample_csv)}), 0) << err_;
  EXPECT_TRUE(fs::exists(data() + "/PRNXX.DAT"));
  EXPECT_NE(err_.find("not in the security list"), std::string::npos);
  ASSERT_EQ(run({"show", data(), "PRN"}), 0);
}

TEST_F(ZeldataTest, EveryImportErrorLeavesTheOldFileUntouched) {
  make_list();
  ASSERT_EQ(run({"import", data(), "IBM", write_csv("ibm.csv", sample_csv)}), 0) << err_;
  const std::string before = bytes_of(data() + "/IBM.DAT");
  struct Case {
    const char* csv;
    const char* message;
  };
  const Case cases[] = {
      {"Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n2024-03-09,2,1,1.5,100\n",
       "line 3: 2024-03-09 is a Saturday"},
      {"Date,High,Low,Close,Volume\n2024-03-05,2,1,1.5,100\n2024-03-04,2,1,1.5,100\n",
       "line 3: 2024-03-04 does not follow 2024-03-05 of line 2"},
      {"Date,High,Low,Close,Volume\n2024-03-04,2,1,1.5,100\n2024-03-05,2,1,1.5,99999999\n",
       "line 3: volume 99999999 does not fit"},
      {"Date,High,Low,Close\n2024-03-04,2,1,1.5\n", "line 1: the header has no Volume column"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run({"import", data(), "IBM", write_csv("bad.csv", c.csv)}), 1) << c.csv;
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_NE(err_.find("nothing written"), std::string::npos) << err_;
    EXPECT_EQ(bytes_of(data() + "/IBM.DAT"), before) << c.csv;
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(data()), fs::directory_iterator()), 3);
  EXPECT_EQ(run({"import", data(), "IBM", folder_ + "/none.csv"}), 1);
  EXPECT_EQ(bytes_of(data() + "/IBM.DAT"), before);
}

TEST_F(ZeldataTest, ImportAndShowRefuseSymbolsThatCannotNameAFile) {
  make_list();
  EXPECT_EQ(run({"import", data(), "..\\IBM", write_csv("ibm.csv", sample_csv)}), 1);
  EXPECT_EQ(run({"show", data(), "A/B"}), 1);
  EXPECT_EQ(run({"show", data(), "MISSING"}), 1);
  EXPECT_NE(err_.find("cannot open"), std::string::npos);
}

TEST_F(ZeldataTest, CheckPassesASoundFolderAndNamesEachProblem) {
  make_list();
  std::string csv = write_csv("ibm.csv", sample_csv);
  for (const char* symbol : {"AA", "IBM", "XON"}) {
    ASSERT_EQ(run({"add", data(), symbol, "A SECURITY"}), 0);
    ASSERT_EQ(run({"import", data(), symbol, csv}), 0) << err_;
  }
  ASSERT_EQ(run({"check", data()}), 0) << out_ << err_;

  fs::remove(data() + "/XON.DAT");
  ASSERT_EQ(run({"add", data(), "ONE", "ONE DAY"}), 0);
  ASSERT_EQ(run({"import", data(), "ONE",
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
  EXPECT_EQ(out_.find("IBM"), std::string::npos) << out_;
}

TEST_F(ZeldataTest, CheckFindsADamagedIndex) {
  make_list();
  ASSERT_EQ(run({"add", data(), "IBM", "IBM"}), 0);
  ASSERT_EQ(run({"import", data(), "IBM", write_csv("ibm.csv", sample_csv)}), 0);
  // Block 2 is the root leaf: a key count above the limit.
  std::fstream index(data() + "/SECLIST.IDX", std::ios::in | std::ios::out | std::ios::binary);
  index.seekp(512 + node_count_offset);
  index.put(static_cast<char>(200));
  index.close();
  EXPECT_EQ(run({"check", data()}), 1);
  EXPECT_NE(out_.find("SECLIST.IDX"), std::string::npos) << out_;
}

}  // namespace
