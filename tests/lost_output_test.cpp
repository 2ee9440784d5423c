// Output that does not arrive is never a success. A printer that fails ends
// the report program, the utilities program and zel with exit status 4 and
// one line on standard error; a tool whose standard output or file cannot be
// written ends with 1 and says why; check names a price file it cannot read.
// The real programs run headless from a shell on a small installation, the
// world failing as it does: /dev/full, a full tmpfs mounted in a mount
// namespace of the run's own (those cases are skipped where none can be
// had), a printer command that fails, a user without the permission.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/tmux_test_support.h"

namespace {

using namespace tmux_support;

const std::string bin = fs::path(ZEL_ZEL).parent_path().string();

struct Ran {
  int status = -1;
  std::string err;
};

// The lines of `text` that begin with `start`.
std::vector<std::string> lines_starting(const std::string& text, const std::string& start) {
  std::vector<std::string> found;
  for (const std::string& line : lines_of(text))
    if (line.rfind(start, 0) == 0) found.push_back(line);
  return found;
}

// Whether this machine lets a run mount a tmpfs in a namespace of its own.
bool full_disk_possible() {
  static const bool possible =
      std::system("unshare --mount sh -c 'mount -t tmpfs -o size=16k tmpfs /mnt' "
                  ">/dev/null 2>&1") == 0;
  return possible;
}

// An installation made by zel init with a demo market of 5 securities up to
// 28 June 2024 and a one-line communications log; `full` in it is where a
// run on a full disk finds a filled 16 KB tmpfs.
class LostOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(run_in(folder_.path(), bin + "/zel init inst").status, 0);
    ASSERT_EQ(run(bin + "/zeldata demo ZEL/DATA --securities 5 --end 2024-06-28").status, 0);
    std::ofstream(install_ / "COMM.ER", std::ios::binary) << "CONNECT FAILED\r\n";
    fs::create_directory(install_ / "full");
  }

  // `command` run by sh in `folder`, headless (no terminal, no keys but
  // `keys`), with the tests' clock and a private home; its standard error.
  Ran run_in(const fs::path& folder, const std::string& command, const std::string& keys = "",
             bool full_disk = false) {
    std::string line = command;
    if (full_disk) {
      // What the run left on the disk goes to standard error ("left: NAME"):
      // the tmpfs goes with the namespace.
      line = "unshare --mount sh -c " +
             shell_quoted("mount -t tmpfs -o size=16k tmpfs full && "
                          "{ cat /dev/zero > full/fill 2>/dev/null; true; } && { " +
                          command +
                          "; }; status=$?; for f in full/* full/.[!.]*; do "
                          "[ -e \"$f\" ] && [ \"$f\" != full/fill ] && echo \"left: $f\" >&2; "
                          "done; exit $status");
    }
    fs::path err = folder_ / "err.txt";
    std::string whole = "cd " + shell_quoted(folder.string()) + " && " + without_settings() +
                        " HOME=" + shell_quoted(folder_.path().string()) +
                        " ZEL_CLOCK=2024-07-01T10:00:00 ZEL_KEYS=" + shell_quoted(keys) + " sh -c " +
                        shell_quoted(line) + " </dev/null >/dev/null 2>" + shell_quoted(err.string());
    int status = std::system(whole.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, file_text(err)};
  }
  Ran run(const std::string& command, const std::string& keys = "", bool full_disk = false) {
    return run_in(install_, command, keys, full_disk);
  }

  TestFolder folder_{"lost_output"};
  fs::path install_ = folder_ / "inst";
};

// A printer that loses what it is sent; "delivered.prn" is what a command
// that failed had taken.
struct FailingPrinter {
  const char* name;
  const char* printer;
  bool full_disk;
};

const FailingPrinter failing_printers[] = {
    {"CommandFalse", "|false", false},
    {"UnknownCommand", "|zel-no-such-printer-command", false},
    {"CommandExitingNonZero", "|cat > delivered.prn; exit 3", false},
    {"DevFull", "/dev/full", false},
    {"FileOnAFullDisk", "full/LPT1.PRN", true},
    {"PdfOnAFullDisk", "pdf:full/report.pdf", true},
};

void PrintTo(const FailingPrinter& c, std::ostream* out) { *out << c.printer; }

class FailingPrinterRun : public LostOutput, public ::testing::WithParamInterface<FailingPrinter> {};

// The Master Security List of exprpt and the Messages printout of sysutil,
// each started alone and through zel, and the Expert Analysis printed from
// zel's menu.
struct Printout {
  const char* what;
  std::string command;
  const char* keys;
};

// The screens are the same as with a printer that works, and so are the
// bytes a failing command took.
TEST_P(FailingPrinterRun, EndsEveryProgramWithStatus4AndOneLine) {
  const FailingPrinter& c = GetParam();
  if (c.full_disk && !full_disk_possible()) GTEST_SKIP() << "no tmpfs can be mounted here";
  const char* messages_keys = "<Enter> <Enter> N <Enter>";
  const Printout printouts[] = {
      {"exprpt", ZEL_EXPRPT " S 16251 3 3", ""},
      {"sysutil", ZEL_SYSUTIL " S 16251 1 2 3 5 1", messages_keys},
      {"zel master", bin + "/zel master", ""},
      {"zel messages", bin + "/zel messages", messages_keys},
      {"zel's menu", bin + "/zel", "<Enter> <Enter> P <Esc> <Esc>"},
  };
  for (const Printout& p : printouts) {
    SCOPED_TRACE(p.what);
    fs::remove(install_ / "good.prn");
    fs::remove(install_ / "delivered.prn");
    Ran good = run("ZEL_SCREEN=good.screen ZEL_PRINTER=good.prn " + p.command, p.keys);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(lines_starting(good.err, "LPT1").empty()) << good.err;
    const std::string printed = file_text(install_ / "good.prn");
    ASSERT_FALSE(printed.empty());
    ASSERT_FALSE(file_text(install_ / "good.screen").empty());

    Ran lost = run("ZEL_SCREEN=lost.screen ZEL_PRINTER=" + shell_quoted(c.printer) + " " +
                       p.command,
                   p.keys, c.full_disk);
    EXPECT_EQ(lost.status, 4) << lost.err;
    EXPECT_EQ(lines_starting(lost.err, "LPT1: ").size(), 1u) << lost.err;
    EXPECT_EQ(file_text(install_ / "lost.screen"), file_text(install_ / "good.screen"));
    if (fs::exists(install_ / "delivered.prn")) {
      EXPECT_EQ(file_text(install_ / "delivered.prn"), printed);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Printers, FailingPrinterRun, ::testing::ValuesIn(failing_printers),
                         [](const auto& info) { return std::string(info.param.name); });

// A tool's output that cannot be written whole: status 1 and `message`.
// On a full disk nothing may be left there but `redirected`, the file the
// shell made for the output.
struct LostWrite {
  const char* name;
  const char* command;
  bool full_disk;
  const char* message;
  const char* redirected = "";
};

const char lost_output_message[] = "cannot write standard output: No space left on device";

const LostWrite lost_writes[] = {
    {"ShowIntoDevFull", "zeldata show ZEL/DATA SYN0001 > /dev/full", false, lost_output_message},
    {"ListIntoDevFull", "zeldata list ZEL/DATA > /dev/full", false, lost_output_message},
    {"ExplainIntoDevFull", "zeldata explain ZEL/DATA SYN0001 > /dev/full", false,
     lost_output_message},
    {"ReportCsvIntoDevFull", "zeldata report expert ZEL/DATA --date 2024-06-28 --csv > /dev/full",
     false, lost_output_message},
    {"ShowIntoAFileOnAFullDisk", "zeldata show ZEL/DATA SYN0001 > full/SYN0001.csv", true,
     lost_output_message, "full/SYN0001.csv"},
    {"ZelHelpIntoDevFull", "zel --help > /dev/full", false, lost_output_message},
    {"ZelmsgDumpIntoDevFull", "zelmsg dump ZELLIB.MSG > /dev/full", false, lost_output_message},
    {"ZelmsgCompileOntoAFullDisk",
     "zelmsg dump ZELLIB.MSG > ZELLIB.TXT && zelmsg compile ZELLIB.TXT full/ZELLIB.MSG", true,
     "No space left on device"},
};

void PrintTo(const LostWrite& c, std::ostream* out) { *out << c.command; }

class LostWriteRun : public LostOutput, public ::testing::WithParamInterface<LostWrite> {};

TEST_P(LostWriteRun, EndsWithStatus1AndSaysWhy) {
  const LostWrite& c = GetParam();
  if (c.full_disk && !full_disk_possible()) GTEST_SKIP() << "no tmpfs can be mounted here";
  Ran ran = run("PATH=" + shell_quoted(bin) + ":$PATH; " + c.command, "", c.full_disk);
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
  // Nothing of a file that failed is left on the full disk.
  for (const std::string& left : lines_starting(ran.err, "left: "))
    EXPECT_EQ(left, std::string("left: ") + c.redirected);
}

INSTANTIATE_TEST_SUITE_P(Writes, LostWriteRun, ::testing::ValuesIn(lost_writes),
                         [](const auto& info) { return std::string(info.param.name); });

// Run as root, a price file of mode 000 reads; a user without the
// permission cannot, and check says so rather than "no price file".
TEST_F(LostOutput, CheckNamesAPriceFileThatCannotBeRead) {
  fs::permissions(folder_.path(), fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  fs::path prices = install_ / "ZEL" / "DATA" / "SYN0001.DAT";
  ASSERT_TRUE(fs::exists(prices));
  fs::permissions(prices, fs::perms::none);
  Ran ran = run("setpriv --reuid=nobody --regid=nogroup --clear-groups " + bin +
                "/zeldata check ZEL/DATA >&2");
  EXPECT_EQ(ran.status, 1) << ran.err;
  EXPECT_NE(ran.err.find("SYN0001: the price file " + prices.string() +
                         " cannot be read (permission denied)"),
            std::string::npos)
      << ran.err;
  EXPECT_EQ(ran.err.find("no price file"), std::string::npos) << ran.err;
}

}  // namespace
