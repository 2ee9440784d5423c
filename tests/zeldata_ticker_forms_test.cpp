// A ticker with a dot, as the exchanges write class shares (BRK.B): the
// data tool stores it with a dash, says so, and every command that takes a
// ticker reaches the security by either form.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "exprpt_test_support.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/zeldata.h"

namespace {

using namespace exprpt_support;

// Runs the tool's commands one after another on one data folder, keeping what the last command
// wrote and the last day of the generated prices.
class TickerForms : public ExprptTest {
 protected:
  // Both texts are replaced on every run, so a check sees only the command just before it, and
  // output needed later must be copied.
  int run(std::vector<std::string> words) {
    std::ostringstream out, err;
    int status = run_zeldata(words, out, err);
    out_ = out.str();
    err_ = err.str();
    return status;
  }

  // 400 weekdays from Wednesday 2022-06-01 (they end before the test
  // clock's today, 2024-07-01), so the reports rate the security on a full
  // window; the close wanders in a saw-tooth.
  std::string write_history(const std::string& name) {
    std::string csv = "Date,High,Low,Close,Volume\n";
    int16_t day = 0;
    EXPECT_TRUE(iso_to_day("2022-06-01", day));
    for (int i = 0; i < 400; ++i, ++day) {
      while (weekday_of_day(day) >= 5) ++day;
      // The close rises for nine rows and then drops back: row 8 gives 300 + 12 + 0.8 = 312.8, row
      // 9 gives 300 + 0 + 0.9 = 300.9.
      double close = 300 + (i % 9) * 1.5 + i * 0.1;
      char row[96];
      std::snprintf(row, sizeof row, "%s,%.2f,%.2f,%.2f,%d\n", day_to_iso(day).c_str(), close + 1,
                    close - 1, close, 40000 + 1000 * (i % 5));
      csv += row;
      last_day_ = day;
    }
    std::string path = folder() + "/" + name;
    // The unnamed stream closes at the end of this statement, so the file is complete before its
    // path is returned.
    std::ofstream(path, std::ios::binary) << csv;
    return path;
  }

  // Meaningful only after write_history() has set the day.
  std::string last_iso() const { return day_to_iso(last_day_); }

  std::string out_, err_;
  int16_t last_day_ = 0;
};

TEST_F(TickerForms, BrkBIsStoredAsBrkDashBAndEveryCommandTakesEitherForm) {
  ASSERT_EQ(run({"init", data_folder()}), 0) << err_;
  // No symbol is given, so the ticker comes from the file name, in capitals.
  ASSERT_EQ(run({"import", data_folder(), write_history("brk.b.csv"), "--add"}), 0) << err_;
  EXPECT_NE(err_.find("note: BRK.B is stored as BRK-B (a price file's name holds no dot); either form "
                      "names it in zeldata's commands\n"),
            std::string::npos)
      << err_;
  EXPECT_NE(err_.find("wrote " + data_folder() + "/BRK-B.DAT: 400 weekdays"), std::string::npos) << err_;
  ASSERT_EQ(run({"list", data_folder(), "--csv"}), 0);
  EXPECT_EQ(out_, "symbol,name,type,market,group,op,status,first_date\nBRK-B,BRK-B,S,,,,A,06/01/22\n");

  ASSERT_EQ(run({"show", data_folder(), "BRK-B"}), 0) << err_;
  // The output for the dash form is kept as the pattern that both forms must match in the loop.
  const std::string shown = out_;
  ASSERT_EQ(run({"explain", data_folder(), "BRK-B"}), 0) << err_;
  const std::string explained = out_;
  ASSERT_EQ(run({"report", "expert", data_folder(), "--date", last_iso(), "--csv"}), 0) << err_;
  EXPECT_NE(out_.find(",BRK-B,"), std::string::npos) << out_;
  std::string charted;  // the chart of the first form
  for (const char* form : {"BRK.B", "BRK-B"}) {
    SCOPED_TRACE(form);
    EXPECT_EQ(run({"show", data_folder(), form}), 0) << err_;
    EXPECT_EQ(out_, shown);
    EXPECT_EQ(run({"explain", data_folder(), form}), 0) << err_;
    EXPECT_EQ(out_, explained);
    std::string svg = folder() + "/" + form + ".svg";
    EXPECT_EQ(run({"chart", data_folder(), form, "--date", last_iso(), "-o", svg}), 0) << err_;
    std::ifstream in(svg);
    std::string picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    // The same picture but for cairo's count of its surfaces.
    picture = std::regex_replace(picture, std::regex("surface[0-9]+"), "surface");
    // The first pass only sets the pattern; the second makes the real comparison.
    if (charted.empty()) charted = picture;
    EXPECT_TRUE(picture == charted);
    // Adding a ticker already in the list replaces its entry. As this ends the pass, the second
    // pass also requires show, explain and chart to be unchanged by the new name.
    EXPECT_EQ(run({"add", data_folder(), form, "BERKSHIRE HATHAWAY B"}), 0) << err_;
    EXPECT_EQ(err_.rfind("replaced BRK-B\n", 0), 0u) << err_;
    // Character 3 is the dot or the dash, so the note must appear for the dotted form and stay
    // away for the other.
    EXPECT_EQ(err_.find("note: BRK.B is stored as BRK-B") != std::string::npos, form[3] == '.') << err_;
  }
  ASSERT_EQ(run({"report", "master", data_folder(), "--date", last_iso(), "--csv"}), 0) << err_;
  EXPECT_NE(out_.find(",BRK-B,BERKSHIRE HATHAWAY B,"), std::string::npos) << out_;

  ASSERT_EQ(run({"remove", data_folder(), "BRK.B"}), 0) << err_;
  EXPECT_EQ(err_.rfind("removed BRK-B from the security list", 0), 0u) << err_;
  // The security is put back so that the second remove, with the other form and the price file
  // included, finds it in the list.
  ASSERT_EQ(run({"add", data_folder(), "BRK.B", "BERKSHIRE HATHAWAY B"}), 0) << err_;
  ASSERT_EQ(run({"remove", data_folder(), "BRK-B", "--prices"}), 0) << err_;
  EXPECT_FALSE(std::filesystem::exists(data_folder() + "/BRK-B.DAT"));
}

}  // namespace
