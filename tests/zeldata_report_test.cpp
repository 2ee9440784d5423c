// zeldata report against the printed reports of the report program on a
// generated market: every printed entry line, in order and in its section,
// is the line the CSV row of the same rank describes, and no CSV row is
// missing from the paper.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <sstream>
#include <string>

#include "exprpt/action_lists.h"
#include "exprpt_test_support.h"
#include "tools/zeldata/zeldata.h"

namespace {

using namespace exprpt_support;

using Row = std::vector<std::string>;

// The CSV of one line: fields split at commas, quotes taken away.
Row csv_fields(const std::string& line) {
  // The list starts with one empty field, so a line gives one field more than it has separating
  // commas: an empty line gives one empty field, and a comma at the end gives an empty last field.
  // The column counts asserted in the tests depend on this. For example, a,"b,""c""", comes out as
  // three fields: a, then b,"c" and then an empty one.
  Row fields(1);
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    // A doubled quote inside quotes stands for one quote character. This case must come before the
    // plain quote below, which would switch the quoted state twice and lose the character. The
    // length check keeps the look ahead inside the line.
    if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
      fields.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The price text the reports print for a close.
std::string price_text(float close) {
  // The text comes from the function the reports themselves use, so the CSV's exact close is
  // checked against the same rounding and layout.
  char text[16] = "";
  format_price(close, text);
  return text;
}

std::string trimmed(std::string text) {
  // Form feeds go too, so a title that opens a page still compares equal. Text of blanks alone is
  // emptied by the first erase; the second search then finds nothing, and npos + 1 wraps to 0,
  // which is a valid position in an empty string.
  text.erase(0, text.find_first_not_of(" \f\n"));
  text.erase(text.find_last_not_of(" \f\n") + 1);
  return text;
}

// A printed entry: the section it stands in and its line.
struct PrintedEntry {
  // Empty when the report is read without section titles, or for entries above the first title.
  std::string section;
  std::string line;
  bool operator==(const PrintedEntry&) const = default;
};

// Lets a failed comparison of entry lists show section and line as text.
std::ostream& operator<<(std::ostream& out, const PrintedEntry& e) {
  return out << "[" << e.section << "] " << e.line;
}

class ZeldataReport : public ExprptTest {
 protected:
  void SetUp() override {
    ExprptTest::SetUp();
    // The row counts expected below belong to this market of 80 securities and change with it.
    write_demo(80);
  }

  // The CSV rows of `name`, header checked and left out.
  std::vector<Row> exported(const std::string& name, const std::string& first_column = "list") {
    // The tool runs inside the test process: the CSV comes from its output stream and the summary
    // from its error stream. A failed run is reported here but does not stop the caller, which
    // then gets no rows; several tests therefore assert that there are some.
    std::ostringstream out, err;
    EXPECT_EQ(
        run_zeldata({"report", name, data_folder(), "--date", "2024-06-28", "--csv"}, out, err), 0)
        << err.str();
    // Each call replaces the summary, so a test must compare it before exporting another report.
    summary_ = trimmed(err.str());
    std::istringstream in(out.str());
    std::vector<Row> rows;
    std::string line;
    std::getline(in, line);
    // The header must begin with these three columns, since the tests read the list title from
    // field 0 and the ticker from field 2 by position.
    EXPECT_EQ(line.rfind(first_column + ",rank,ticker,", 0), 0u) << line;
    while (std::getline(in, line)) rows.push_back(csv_fields(line));
    return rows;
  }

  // The printed report of group 3 item `item`, 'P' at its question.
  std::vector<std::string> printed_report(int item) {
    // Clearing first keeps an earlier report out of the lines, which matters in the tests that
    // print two reports in a loop. Item 3 gets no key; the other items get P.
    clear_printer();
    EXPECT_EQ(run_item(item, item == 3 ? "" : "P").status, 0);
    return lines();
  }

  // The entry lines of a printed report: those with text at `ticker_column`
  // that are not a header, each with the section title above it.
  static std::vector<PrintedEntry> entries(const std::vector<std::string>& lines,
                                           size_t ticker_column,
                                           const std::vector<std::string>& titles,
                                           const std::vector<std::string>& not_entries) {
    std::vector<PrintedEntry> found;
    // The section stays in force until the next title, also across a page break.
    std::string section;
    for (std::string line : lines) {
      // A form feed before the first line of a page would move every column one to the right, so
      // it is cut from this copy of the line.
      if (!line.empty() && line[0] == '\f') line.erase(0, 1);
      const std::string text = trimmed(line);
      if (std::find(titles.begin(), titles.end(), text) != titles.end()) {
        section = text;
        continue;
      }
      // The length is tested first, so a short line is never read past its end.
      if (line.size() <= ticker_column || line[ticker_column] == ' ') continue;
      bool header = false;
      for (const std::string& words : not_entries) header = header || text.rfind(words, 0) == 0;
      if (!header) found.push_back({section, line});
    }
    return found;
  }

  std::string summary_;
};

TEST_F(ZeldataReport, ExpertListsAreThePrintedOnes) {
  // The first pass compares the expert lists with item 0, the second the long lists with item 6.
  for (int long_list = 0; long_list <= 1; ++long_list) {
    const std::vector<Row> rows = exported(long_list ? "long" : "expert");
    std::vector<PrintedEntry> expected;
    std::vector<std::string> titles;
    for (const Row& r : rows) {
      ASSERT_EQ(r.size(), 19u);
      // The titles are gathered from the CSV in order of first appearance and later serve to find
      // the section headings on paper. A row printed under another heading therefore fails the
      // comparison.
      if (std::find(titles.begin(), titles.end(), r[0]) == titles.end()) titles.push_back(r[0]);
      // The exact values behind the printed ER and RSI.
      EXPECT_EQ(static_cast<int>(std::stof(r[11]) + 0.5f), std::stoi(r[5])) << r[2];
      // Unlike the value above, which is rounded, this one is cut: an exact 61.7 must print as 62
      // there but as 61 here.
      EXPECT_EQ(static_cast<int>(std::stof(r[12])), std::stoi(r[6])) << r[2];
      // The ticker's column, 7, is also the one given to entries() below; the two must change
      // together. The same holds for the pairs in the other tests.
      expected.push_back({r[0], line_of({{7, r[2]},
                                         {16, r[3]},
                                         {19, r[4]},
                                         {55, r[5]},
                                         {59, r[6]},
                                         {63, r[7]},
                                         {67, r[8]},
                                         {71, r[9]},
                                         {75, r[10]}})});
    }
    // Fixed counts catch rows missing from the CSV and the paper alike, which the comparison alone
    // would let through. Both totals exceed the 80 securities, so a security can stand in more
    // than one list.
    EXPECT_EQ(titles.size(), long_list ? 2u : 8u);
    EXPECT_EQ(expected.size(), long_list ? 100u : 96u);
    const std::vector<std::string> printed = printed_report(long_list ? 6 : 0);
    EXPECT_EQ(entries(printed, 7, titles, {"Ticker   Op Name"}), expected)
        << "long list " << long_list;
  }
}

TEST_F(ZeldataReport, ActionListsAreThePrintedOnes) {
  for (int weighted = 0; weighted <= 1; ++weighted) {
    const std::vector<Row> rows = exported(weighted ? "weighted" : "actions");
    // Without this, an empty CSV and an empty page would agree and the test would prove nothing.
    ASSERT_FALSE(rows.empty());
    std::vector<PrintedEntry> expected;
    for (const Row& r : rows) {
      ASSERT_EQ(r.size(), 14u);
      EXPECT_EQ(price_text(std::stof(r[10])), r[9]) << r[2];  // the close behind the price
      // Field 11 must be filled in the weighted list and empty in the plain one.
      EXPECT_EQ(r[11].empty(), weighted == 0) << r[2];
      char er_text[12];
      // The CSV holds a whole number here, while the paper shows the text the report's own
      // function makes of it.
      action_er_text(static_cast<int16_t>(std::stoi(r[7])), er_text);
      expected.push_back(
          {"",
           weighted
               ? line_of({{5, r[2]},
                          {14, r[3]},
                          {17, r[4]},
                          {53, r[5]},
                          {56, r[6]},
                          {61, er_text},
                          {68, r[9]}})
               : line_of(
                     {{5, r[2]}, {14, r[3]}, {17, r[4]}, {54, r[6]}, {60, er_text}, {68, r[9]}})});
    }
    const std::vector<std::string> printed = printed_report(weighted ? 2 : 1);
    // No titles are given, so every entry has an empty section, as in the expected rows.
    EXPECT_EQ(entries(printed, 5, {}, {"Ticker   Op Name"}), expected) << "weighted " << weighted;
    if (weighted) {
      EXPECT_EQ(summary_.rfind("Up - Down Signal Ratio ", 0), 0u) << summary_;
      // The summary is the third printed line; the size is asserted before that line is read.
      ASSERT_GE(printed.size(), 3u);
      EXPECT_EQ(trimmed(printed[2]), summary_);
    }
  }
}

TEST_F(ZeldataReport, SignalReviewIsThePrintedOne) {
  const std::vector<Row> rows = exported("review");
  ASSERT_FALSE(rows.empty());
  std::vector<PrintedEntry> expected;
  for (const Row& r : rows) {
    ASSERT_EQ(r.size(), 19u);
    // A gain without a minus sign gets a blank before it, so its digits line up with those of a
    // negative one: 12 starts at column 75, and -12 has its sign at column 74. An empty gain stays
    // empty.
    const std::string gain = r[10].empty() || r[10][0] == '-' ? r[10] : " " + r[10];
    EXPECT_EQ(price_text(std::stof(r[12])), r[6]) << r[2];
    EXPECT_EQ(price_text(std::stof(r[15])), r[9]) << r[2];
    // An empty field has no number to convert, and std::stod would throw on it.
    if (!r[16].empty()) {
      const double exact = std::stod(r[16]);
      // The cast cuts toward zero, so the half is added away from zero: 12.5 becomes 13 and -3.6
      // becomes -4.1, then -4.
      EXPECT_EQ(std::to_string(static_cast<long>(exact < 0 ? exact - 0.5 : exact + 0.5)), r[10]);
    }
    expected.push_back({"", line_of({{6, r[2]},
                                     {15, r[3]},
                                     {21, r[4]},
                                     {26, r[5]},
                                     {34, r[6]},
                                     {45, r[7]},
                                     {53, r[8]},
                                     {64, r[9]},
                                     {74, gain}})});
  }
  const std::vector<std::string> printed = printed_report(7);
  EXPECT_EQ(entries(printed, 6, {}, {"Ticker  Signal", "Confirmed signal effectiveness"}),
            expected);
  EXPECT_EQ(summary_.rfind("Confirmed signal effectiveness ", 0), 0u) << summary_;
  // The printed line puts the percentage at column 75, the CSV's note after
  // one blank.
  auto line = std::find_if(printed.begin(), printed.end(), [](const std::string& l) {
    return l.find("Confirmed signal effectiveness") != std::string::npos;
  });
  ASSERT_NE(line, printed.end());
  // Both lines are split at blanks, so only their words and order count, not the spacing.
  std::istringstream printed_words(*line), exported_words(summary_);
  std::vector<std::string> a{std::istream_iterator<std::string>(printed_words), {}},
      b{std::istream_iterator<std::string>(exported_words), {}};
  EXPECT_EQ(a, b);
}

TEST_F(ZeldataReport, MasterListIsThePrintedOne) {
  const std::vector<Row> rows = exported("master");
  // One row for each security of the demo market.
  ASSERT_EQ(rows.size(), 80u);
  std::vector<PrintedEntry> expected;
  for (const Row& r : rows) {
    ASSERT_EQ(r.size(), 10u);
    expected.push_back({"", line_of({{7, r[2]},
                                     {16, r[3]},
                                     {54, r[4]},
                                     {57, r[5]},
                                     {60, r[6]},
                                     {63, r[7]},
                                     {66, r[8]},
                                     {70, r[9]}})});
  }
  EXPECT_EQ(entries(printed_report(3), 7, {}, {"symbol   name"}), expected);
}

TEST_F(ZeldataReport, MissingInstallationDataFolderAndReport) {
  // Both streams collect the text of all five runs. Each message looked for is a different one,
  // and the last check shows that none of the failing runs wrote to the output.
  std::ostringstream out, err;
  EXPECT_EQ(run_zeldata({"report", "expert", folder() + "/none", "--date", "2024-06-28"}, out, err),
            1);
  EXPECT_NE(err.str().find("no such folder"), std::string::npos) << err.str();
  EXPECT_EQ(run_zeldata({"report", "expert", folder(), "--date", "2024-06-28"}, out, err), 1);
  EXPECT_NE(err.str().find("no security list in"), std::string::npos) << err.str();
  // Status 2 answers a wrong argument, here an unknown report name and then month 13; status 1
  // answers something missing on disk.
  EXPECT_EQ(run_zeldata({"report", "summary", data_folder(), "--date", "2024-06-28"}, out, err), 2);
  EXPECT_EQ(run_zeldata({"report", "expert", data_folder(), "--date", "2024-13-01"}, out, err), 2);
  // This comes last because the folder no longer counts as an installation afterwards.
  std::filesystem::remove(folder() + "/SYSPARMS.IDX");
  EXPECT_EQ(run_zeldata({"report", "expert", data_folder(), "--date", "2024-06-28"}, out, err), 1);
  EXPECT_NE(err.str().find("no installation here: SYSPARMS.IDX is not in the current folder; run "
                           "this in the folder of an installation (zel init DIR makes one)"),
            std::string::npos)
      << err.str();
  EXPECT_EQ(out.str(), "");
}

}  // namespace

// Without --date, the report is that of the latest last day of the data, as
// zel's; the demo market ends on 2024-06-28.
TEST_F(ZeldataReport, WithoutADateTheLatestDayOfTheData) {
  std::ostringstream dated, dated_err, plain, plain_err;
  ASSERT_EQ(run_zeldata({"report", "weighted", data_folder(), "--date", "2024-06-28", "--csv"}, dated,
                        dated_err),
            0);
  ASSERT_EQ(run_zeldata({"report", "weighted", data_folder(), "--csv"}, plain, plain_err), 0)
      << plain_err.str();
  EXPECT_EQ(plain.str(), dated.str());
  // Two outputs that are equal only because both are nearly empty do not pass.
  EXPECT_GT(plain.str().size(), 200u);
}

// A market small enough that every security stands in the long lists: one
// whole history, one short and one whose last days did not come.
class ZeldataReportHistory : public ExprptTest {};

TEST_F(ZeldataReportHistory, EveryRatedRowSaysTheHistoryBehindIt) {
  // The close climbs by 0.05 a slot, from 20.00 at slot 0 to 25.00 at slot 100.
  auto rising = [](int slot) { return bar_at(20.0f + 0.05f * static_cast<float>(slot)); };
  add_security("WHOLE", "WHOLE HISTORY");
  write_prices("WHOLE", rising);
  add_security("SHORT", "SHORT HISTORY");
  write_prices("SHORT", rising, 60);
  add_security("STALE", "STALE HISTORY");
  // Seven calendar days before Friday 2024-06-28 is Friday 2024-06-21, the last day expected
  // below.
  write_prices("STALE", rising, 346, "", analysis_day - 7);  // five trading days behind
  for (const char* report : {"expert", "long", "actions", "weighted", "review"}) {
    std::ostringstream out, err;
    ASSERT_EQ(run_zeldata({"report", report, data_folder(), "--date", "2024-06-28", "--csv"}, out, err),
              0)
        << err.str();
    std::string header = out.str().substr(0, out.str().find('\n'));
    EXPECT_TRUE(header.ends_with(",history_days,last_day")) << report << ": " << header;
  }
  std::ostringstream out, err;
  ASSERT_EQ(run_zeldata({"report", "long", data_folder(), "--date", "2024-06-28", "--csv"}, out, err), 0);
  std::map<std::string, std::pair<std::string, std::string>> history;
  std::istringstream in(out.str());
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    Row row = csv_fields(line);
    // The two history columns are taken from the end of the row. A ticker in both long lists is
    // stored twice, and the later row stays.
    history[row[2]] = {row[row.size() - 2], row.back()};
  }
  using Facts = std::pair<std::string, std::string>;
  // A ticker missing from the report gives a pair of empty strings here, so it fails the
  // comparison instead of stopping the test.
  EXPECT_EQ(history["WHOLE"], Facts("346", "2024-06-28"));
  EXPECT_EQ(history["SHORT"], Facts("60", "2024-06-28"));
  EXPECT_EQ(history["STALE"], Facts("346", "2024-06-21"));
}
