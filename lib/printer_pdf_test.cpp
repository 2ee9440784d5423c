// The library's printer layer sending a report to a PDF printer: the PDF
// reads back as the same pages and lines as the plain stream.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "lib/printer.h"
#include "lib/sysparms.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"
#include "platform/pdf_test_support.h"
#include "platform/printer_ports.h"

namespace {

// Two pages of a report as the reports print them: a header with a framed
// title, `rows` security lines, a form feed after each page.
void print_report(int rows) {
  for (int page = 1; page <= 2; ++page) {
    line_put(31, "\xc9\xcd\xcd ZEL Tradevisory \xcd\xcd\xbb");
    line_put(71, ("Page " + std::to_string(page)).c_str());
    line_put(81, "");
    line_put(29, "Soci\x82t\x82 G\x82n\x82rale  \x9c 12 \xab");
    line_put(81, "");
    line_put(81, "");
    line_put(7, "Ticker   Op Name");
    line_put(55, "ER  RSI  Delta   Accum");
    line_put(81, "");
    for (int row = 0; row < rows; ++row) {
      line_put(7, ("T" + std::to_string(row)).c_str());
      line_put(19, "A SECURITY NAME");
      line_put(55, std::to_string(row % 100).c_str());
      line_put(81, "");
    }
    print_form_feed();
  }
}

class PrinterPdf : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    std::memset(&print_line, 0, sizeof print_line);
    system_parameters = SystemParameters{};
    set_printer_destination(0, "pdf:" + pdf_);
  }
  void TearDown() override { reset_printers(); }

  // The plain stream of the report and the pages the PDF reads back as.
  void print(const char* printer_type, int rows) {
    std::strcpy(system_parameters.printer_type, printer_type);
    ASSERT_EQ(printer_ready_check(), 0);
    printer_reset();
    print_report(rows);
    stream_ = test_pc_printed(0);
    EXPECT_TRUE(close_printers());
    pages_ = pdf_text_pages(pdf_);
  }

  TestFolder temp_{"printer_pdf"};
  std::string pdf_ = (temp_ / "report.pdf").string();
  std::string stream_;
  std::vector<std::vector<std::string>> pages_;
};

TEST_F(PrinterPdf, LaserJetPagesOf60LinesReadBackAsPrinted) {
  print("HPL", 56);  // 4 header lines and 56 rows: a full page
  ASSERT_EQ(stream_.rfind("\x1b&l60fl2E\x1b@", 0), 0u);
  std::vector<std::vector<std::string>> expected = plain_stream_pages(stream_);
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(expected[0].size(), 60u);
  EXPECT_EQ(expected[0][1], "                             Société Générale  £ 12 ½");
  EXPECT_EQ(pages_, expected);
  EXPECT_EQ(rendered_pages(pdf_, temp_.path().string()), 2);
}

TEST_F(PrinterPdf, OtherPrintersHave66LinesAPage) {
  print("HPD", 62);
  std::vector<std::vector<std::string>> expected = plain_stream_pages(stream_);
  ASSERT_EQ(expected.size(), 2u);
  EXPECT_EQ(expected[0].size(), 66u);
  EXPECT_EQ(pages_, expected);
  EXPECT_EQ(rendered_pages(pdf_, temp_.path().string()), 2);
}

TEST_F(PrinterPdf, ALongerPageGoesOnOnTheNextSheet) {
  print("HPL", 57);  // one line more than the text length
  std::vector<std::vector<std::string>> plain = plain_stream_pages(stream_);
  ASSERT_EQ(pages_.size(), 4u);
  EXPECT_EQ(pages_[0], std::vector<std::string>(plain[0].begin(), plain[0].begin() + 60));
  EXPECT_EQ(pages_[1], std::vector<std::string>{plain[0].back()});
}

}  // namespace
