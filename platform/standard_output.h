// A tool's standard output, checked to the end.
//
// While a CheckedStandardOutput lives, std::cout writes through it: the
// bytes go to descriptor 1 in blocks (a terminal gets each line as it is
// ended), and the first write that fails (a full disk, /dev/full) is kept
// with its reason; from then on std::cout is bad and takes nothing more, so
// the output stops where it was cut. finish flushes
// the rest, closes a duplicate of the descriptor (a file system may report a
// failed write only at a close) and says whether everything arrived.
// Standard output stays open afterwards for whatever the exit still writes,
// and std::cout is given its own buffer back.
#pragma once

#include <memory>
#include <ostream>
#include <streambuf>

class CheckedStandardOutput {
 public:
  CheckedStandardOutput();
  CheckedStandardOutput(const CheckedStandardOutput&) = delete;
  CheckedStandardOutput& operator=(const CheckedStandardOutput&) = delete;
  ~CheckedStandardOutput();

  // The tool's exit status: `status`, or 1 with "TOOL: cannot write standard
  // output: REASON" on `err` when any of the output was lost and `status` is
  // 0 (a failed command keeps its own status, the message still goes out).
  int finish(int status, const char* tool, std::ostream& err);

 private:
  class Buffer;
  std::unique_ptr<Buffer> buffer_;
  std::streambuf* previous_ = nullptr;
};
