// A series of the report program printed to a PDF printer: read back with
// pdftotext, the PDF gives the same lines, page by page, as the plain
// printer stream of the same run, and pdftoppm renders every page.
#include <gtest/gtest.h>

#include <string>

#include "exprpt_test_support.h"
#include "platform/pdf_test_support.h"

namespace {

using namespace exprpt_support;

class ExprptPdf : public ExprptTest {
 protected:
  void SetUp() override {
    ExprptTest::SetUp();
    write_demo(60);
  }

  void use_printer_type(const char* type) {
    uint8_t block[block_size];
    ASSERT_GT(read_parameters_block(block), 0);
    put_field_text(block, field_offset(3), type, field_width(3));
    ASSERT_GT(write_parameters_block(block), 0);
  }

  // Runs every report of the series and the Master Security List into the
  // PDF; the plain stream is what the port kept before it was closed.
  void print_series() {
    set_printer_destination(0, "pdf:" + pdf_);
    ASSERT_EQ(run({"S", analysis_day_text, "5YYYYY", "2"}).status, 0);
    ASSERT_EQ(run_item(3).status, 0);
    stream_ = printed();
    EXPECT_TRUE(close_printers());
  }

  std::string pdf_ = folder() + "/series.pdf";
  std::string stream_;
};

TEST_F(ExprptPdf, LaserJetSeriesReadsBackPageByPage) {
  use_printer_type("HPL");
  print_series();
  EXPECT_NE(stream_.find("\x1b&l60fl2E"), std::string::npos);
  std::vector<std::vector<std::string>> plain = plain_stream_pages(stream_);
  ASSERT_GE(plain.size(), 8u);  // two pages for each expert list, one for the others at least
  for (const std::vector<std::string>& page : plain) EXPECT_LE(page.size(), 60u);
  EXPECT_EQ(pdf_text_pages(pdf_), plain);
  EXPECT_EQ(rendered_pages(pdf_, folder()), static_cast<int>(plain.size()));
}

TEST_F(ExprptPdf, OtherPrinterSeriesReadsBackPageByPage) {
  use_printer_type("P24");
  print_series();
  EXPECT_EQ(stream_.find("\x1b&l"), std::string::npos);
  std::vector<std::vector<std::string>> plain = plain_stream_pages(stream_);
  ASSERT_GE(plain.size(), 8u);
  EXPECT_EQ(pdf_text_pages(pdf_), plain);
  EXPECT_EQ(rendered_pages(pdf_, folder()), static_cast<int>(plain.size()));
}

}  // namespace
