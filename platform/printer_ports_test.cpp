/*
 * Drives the three printer ports through BIOS service 17h and checks what arrives at a memory,
 * file, command or PDF destination. A typical test sets a destination, prints through the helpers,
 * then calls close_printers and compares the file or the captured error report. Port state is
 * shared by the whole process, so the fixture resets it after each test. Several checks sit before
 * the close on purpose, because output is held back until a form feed, a full block or the close.
 */
#include "platform/printer_ports.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/bios.h"
#include "platform/folder_test_support.h"
#include "platform/pc_test_support.h"
#include "platform/pdf_test_support.h"

namespace {

namespace fs = std::filesystem;

// The same block serves as input and output, so AH holds the function before the call and the
// status after it. AL is sign-extended: C4h arrives as the word -60, so the service has to use
// only the low byte. The call must return 0, even for a port that is not ready.
uint8_t printer(int function, int port, uint8_t byte = 0) {
  RegisterBlock r;
  r.ah = int16_t(function), r.al = int16_t(int8_t(byte)), r.dh = 0, r.dl = int16_t(port);
  EXPECT_EQ(bios_call(0x17, r, r), 0);
  return uint8_t(r.ah);
}

// Prints on port 0 only and returns the status of the last byte, so an earlier refusal shows only
// if it lasts. Empty text returns 0, which is not a ready status.
uint8_t print_text(const std::string& text) {
  uint8_t status = 0;
  for (char c : text) status = printer(0, 0, uint8_t(c));
  return status;
}

// Binary mode keeps the carriage returns and form feeds as they were written. A file that cannot
// be opened reads as an empty string, so a comparison with expected text still fails.
std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class PrinterPorts : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pc_reset();
    folder_ = temp_.path();
  }
  // Runs before the fixture's members are destroyed, so no port still points into the test's
  // folder when temp_ goes.
  void TearDown() override { reset_printers(); }
  TestFolder temp_{"printer_ports"};
  fs::path folder_;
};

TEST_F(PrinterPorts, MemoryPortsKeepEveryByte) {
  EXPECT_EQ(printer(2, 0), 0x90);
  EXPECT_EQ(printer(1, 1), 0x90);
  EXPECT_EQ(print_text("ab\xC4\r\n"), 0x90);
  EXPECT_EQ(printer(0, 2, 'z'), 0x90);
  EXPECT_EQ(test_pc_printed(0), "ab\xC4\r\n");
  EXPECT_EQ(test_pc_printed(1), "");
  EXPECT_EQ(test_pc_printed(2), "z");
}

TEST_F(PrinterPorts, PortOutOfRangeChangesNothing) {
  RegisterBlock r;
  // AH must come back as 2, the function number, which differs from both 90h and 08h: no status
  // was stored for port 3.
  r.ah = 2, r.dh = 0, r.dl = 3;
  bios_call(0x17, r, r);
  EXPECT_EQ(r.ah, 2);
}

TEST_F(PrinterPorts, NotReadyPortTakesNoByte) {
  test_pc_set_printer_status(0, 0x20);
  EXPECT_EQ(printer(2, 0), 0x20);
  EXPECT_EQ(printer(0, 0, 'x'), 0x20);
  EXPECT_EQ(test_pc_printed(0), "");
  test_pc_set_printer_status(0, 0x90);
  // The refused 'x' is not queued: once the port is ready again, only 'y' is kept.
  EXPECT_EQ(printer(0, 0, 'y'), 0x90);
  EXPECT_EQ(test_pc_printed(0), "y");
}

TEST_F(PrinterPorts, FileDestinationIsAppendedOrCreated) {
  fs::path old_file = folder_ / "old.prn", new_file = folder_ / "new.prn";
  // The unnamed stream closes at the end of this statement, so "old\n" is in the file before the
  // port appends to it.
  std::ofstream(old_file) << "old\n";
  set_printer_destination(0, old_file.string());
  set_printer_destination(1, new_file.string());
  EXPECT_EQ(print_text("line\r\n"), 0x90);
  EXPECT_EQ(printer(0, 1, 'n'), 0x90);
  EXPECT_TRUE(close_printers());
  EXPECT_EQ(file_text(old_file), "old\nline\r\n");
  EXPECT_EQ(file_text(new_file), "n");
  EXPECT_EQ(test_pc_printed(0), "");
}

// A file gets each page whole at its form feed, the rest at close.
TEST_F(PrinterPorts, FileGetsEachPageAtItsFormFeed) {
  fs::path file = folder_ / "pages.prn";
  set_printer_destination(0, file.string());
  EXPECT_EQ(print_text("page one\f"), 0x90);
  EXPECT_EQ(file_text(file), "page one\f");
  EXPECT_EQ(print_text("page two"), 0x90);
  // The 8 bytes of the second page have no form feed yet and do not fill a block, so the file
  // still ends at the first page.
  EXPECT_EQ(file_text(file), "page one\f");
  std::string long_page(10000, 'x');
  EXPECT_EQ(print_text(long_page.c_str()), 0x90);
  // The sum is 9 bytes for "page one\f", 8 for "page two" and 4096 of the 10000 x's, 4113 in all.
  // It is a lower bound, since the remainder may wait for the close.
  EXPECT_GE(file_text(file).size(), 9u + 8 + 4096);  // a full block went out
  EXPECT_TRUE(close_printers());
  EXPECT_EQ(file_text(file), "page one\fpage two" + long_page);
}

TEST_F(PrinterPorts, UnopenableFileIsAnIoErrorReportedAtClose) {
  // The parent folder does not exist, so the file cannot be created and even the status query
  // gives 08h.
  set_printer_destination(0, (folder_ / "missing" / "LPT1.PRN").string());
  EXPECT_EQ(printer(2, 0), 0x08);
  // All three bytes are refused, and the port counts them for the report at close.
  EXPECT_EQ(print_text("abc"), 0x08);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(close_printers());
  std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("LPT1: cannot open"), std::string::npos) << report;
  EXPECT_NE(report.find("3 bytes were not printed"), std::string::npos) << report;
}

TEST_F(PrinterPorts, FileThatBecomesWritableIsReadyAgain) {
  fs::path sub = folder_ / "later";
  set_printer_destination(0, (sub / "out.prn").string());
  EXPECT_EQ(printer(2, 0), 0x08);
  fs::create_directories(sub);
  // The earlier failure is not remembered: asking again retries the destination. No byte was sent
  // while it failed, so the close can still succeed.
  EXPECT_EQ(printer(2, 0), 0x90);
  EXPECT_EQ(print_text("ok"), 0x90);
  EXPECT_TRUE(close_printers());
  EXPECT_EQ(file_text(sub / "out.prn"), "ok");
}

TEST_F(PrinterPorts, CommandDestinationGetsTheBytesOnItsInput) {
  fs::path out = folder_ / "piped.txt";
  set_printer_destination(0, "|cat > '" + out.string() + "'");
  EXPECT_EQ(printer(2, 0), 0x90);
  EXPECT_FALSE(fs::exists(out));  // started at the first byte
  EXPECT_EQ(print_text("to the pipe\f"), 0x90);
  ::testing::internal::CaptureStderr();
  // The close has to wait for the command to end, otherwise the file read below could still be
  // incomplete.
  EXPECT_TRUE(close_printers());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(file_text(out), "to the pipe\f");
}

TEST_F(PrinterPorts, FailingCommandIsReportedWithItsErrorOutput) {
  set_printer_destination(0, "|cat > /dev/null; echo no paper >&2; exit 4");
  EXPECT_EQ(print_text("x"), 0x90);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(close_printers());  // every byte taken, and still lost
  std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("failed (exit status 4)"), std::string::npos) << report;
  EXPECT_NE(report.find("no paper"), std::string::npos) << report;
}

TEST_F(PrinterPorts, CommandThatEndsEarlyMakesThePortNotReady) {
  set_printer_destination(0, "|exit 0");
  uint8_t status = 0x90;
  long sent = 0;
  // The first bytes are only buffered and return 90h although the command exits at once; the
  // failure shows when a block is written to the closed pipe. How many bytes that takes depends on
  // timing, so the loop runs until the status changes, with a limit that keeps it from running
  // forever.
  while (status == 0x90 && sent < 1000000) {
    status = printer(0, 0, 'x');
    ++sent;
  }
  EXPECT_EQ(status, 0x08);
  EXPECT_EQ(printer(2, 0), 0x08);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(close_printers());
  std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("writing to \"exit 0\" failed"), std::string::npos) << report;
  EXPECT_NE(report.find("bytes were not printed"), std::string::npos) << report;
}

TEST_F(PrinterPorts, PdfDestinationWritesItsPagesWhenClosed) {
  std::string pdf = (folder_ / "report.pdf").string();
  set_printer_destination(0, "pdf:" + pdf);
  // The two adjacent form feeds enclose a page without text, and the expected result has no entry
  // for it: two pages, not three.
  const std::string stream = "\x1b&l60fl2E\x1b@line\r\n\f\ftwo\r\n\f";
  EXPECT_EQ(printer(2, 0), 0x90);
  EXPECT_EQ(print_text(stream), 0x90);
  EXPECT_EQ(test_pc_printed(0), stream);
  EXPECT_FALSE(fs::exists(pdf));
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(close_printers());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(pdf_text_pages(pdf), (std::vector<std::vector<std::string>>{{"line"}, {"two"}}));
  EXPECT_EQ(test_pc_printed(0), "");
  EXPECT_TRUE(close_printers());  // nothing more was printed: the file stays as it is
  EXPECT_EQ(pdf_text_pages(pdf).size(), 2u);
}

TEST_F(PrinterPorts, PdfDestinationWithoutAPageWritesNoFile) {
  std::string pdf = (folder_ / "report.pdf").string();
  set_printer_destination(0, "pdf:" + pdf);
  // Only escape sequences and a form feed are sent, which does not count as a printed page.
  print_text("\x1b&l60fl2E\x1b@\f");
  EXPECT_TRUE(close_printers());
  EXPECT_FALSE(fs::exists(pdf));
}

TEST_F(PrinterPorts, PdfThatCannotBeWrittenIsReportedAtClose) {
  fs::path gone = folder_ / "gone";
  fs::create_directory(gone);
  set_printer_destination(0, "pdf:" + (gone / "report.pdf").string());
  EXPECT_EQ(print_text("lost\r\n"), 0x90);
  // The bytes were already accepted with 90h, so the loss can only come out at the close. The
  // removal works because the folder is still empty: a PDF port writes nothing before then.
  fs::remove(gone);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(close_printers());
  std::string report = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(report.find("LPT1: cannot write the PDF \"" + (gone / "report.pdf").string() +
                        "\": cannot be written: No such file"),
            std::string::npos)
      << report;
}

}  // namespace
