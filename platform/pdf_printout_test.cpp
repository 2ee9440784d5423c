/*
 * Writes small printouts into a temporary folder and judges them by the text pdftotext gives back
 * and the pixels pdftoppm renders. The expected text comes from the same PrintedPage values,
 * stripped of trailing blanks and empty end lines as the reader strips them. Top margins do not
 * show in that text, so the first inked row stands in for them.
 */
#include "platform/pdf_printout.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/folder_test_support.h"
#include "platform/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

// The pages as the PDF should read back: the lines in UTF-8.
std::vector<std::vector<std::string>> expected_text(const std::vector<PrintedPage>& pages) {
  std::vector<std::vector<std::string>> text;
  for (const PrintedPage& page : pages) {
    std::vector<std::string> lines;
    for (const std::string& line : page.lines) {
      lines.push_back(cp437_text(line));
      // For a line of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
      // line is erased.
      lines.back().erase(lines.back().find_last_not_of(' ') + 1);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    text.push_back(lines);
  }
  return text;
}

std::string every_printable_code() {
  std::string codes;
  for (int c = 32; c < 256; ++c) {
    if (c != 127) codes += char(c);
  }
  return codes;
}

TEST(PdfPrintout, PagesReadBackLineByLineAndRender) {
  TestFolder temp("pdf_printout");
  std::string pdf = (temp / "out.pdf").string();
  std::string codes = every_printable_code();
  // The third page splits the 223 codes into lines of 80, 80 and 63. The last fills the paper: 66
  // lines take 66 * 12 = 792 points, and 80 letters after the margin end at 83 * 7.2 = 597.6 of
  // 612 points.
  std::vector<PrintedPage> pages = {
      {0,
       {"                                ZEL Tradevisory                        Page 1", "",
        "       Ticker   Op Name                                ER  RSI  Delta   Accum", "", "",
        "       AAA      X  AAA CORP                            87  65  100  43  12  100"}},
      {2, {"\xc9\xcd\xcd\xcb\xcd\xcd\xbb \xb0\xb1\xb2\xdb", "\xba  \xba  \xba", "", "x"}},
      {0, {codes.substr(0, 80), codes.substr(80, 80), codes.substr(160)}},
      {0, std::vector<std::string>(66, std::string(80, 'W'))},
  };
  std::string error;
  ASSERT_TRUE(write_pdf_printout(pages, pdf, error)) << error;
  EXPECT_EQ(pdf_text_pages(pdf), expected_text(pages));
  EXPECT_EQ(rendered_pages(pdf, temp.path().string()), 4);
  // The box-drawing top reaches the top of its line; a line is 12 points.
  EXPECT_NEAR(first_inked_row(pdf, 1, temp.path().string()), 2, 2);
  EXPECT_NEAR(first_inked_row(pdf, 2, temp.path().string()), 2 * 12, 2);
  EXPECT_FALSE(fs::exists(pdf + "." + std::to_string(getpid()) + ".tmp"));
}

TEST(PdfPrintout, AnOldFileIsReplacedWhole) {
  TestFolder temp("pdf_printout");
  std::string pdf = (temp / "out.pdf").string();
  // The old content is long, so writing over it without truncation could leave z's behind the new
  // end.
  std::ofstream(pdf) << std::string(100000, 'z');
  std::string error;
  ASSERT_TRUE(write_pdf_printout({{0, {"new"}}}, pdf, error)) << error;
  EXPECT_EQ(pdf_text_pages(pdf), (std::vector<std::vector<std::string>>{{"new"}}));
}

TEST(PdfPrintout, APlaceThatCannotTakeTheFileIsNamed) {
  TestFolder temp("pdf_printout");
  EXPECT_EQ(pdf_printout_problem((temp / "new.pdf").string()), "");
  EXPECT_EQ(pdf_printout_problem(temp.path().string()), "is a folder, not a file");
  std::string error;
  EXPECT_FALSE(write_pdf_printout({{0, {"x"}}}, temp.path().string(), error));
  EXPECT_EQ(error, "is a folder, not a file");
}

}  // namespace
