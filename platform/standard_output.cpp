#include "platform/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

class CheckedStandardOutput::Buffer : public std::streambuf {
 public:
  Buffer() : by_line_(::isatty(STDOUT_FILENO) == 1) { setp(block_, block_ + sizeof block_); }

  // The errno of the first failed write, or 0.
  int error() const { return error_; }

  // Sends what is kept; false once a write has failed.
  bool drain() {
    const char* next = pbase();
    while (error_ == 0 && next < pptr()) {
      ssize_t written = ::write(STDOUT_FILENO, next, static_cast<size_t>(pptr() - next));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) error_ = written < 0 ? errno : EIO;
      else next += written;
    }
    setp(block_, block_ + sizeof block_);
    return error_ == 0;
  }

  // A duplicate of the descriptor closed, for a file system that reports a
  // failed write only at a close.
  void close_copy() {
    int copy = ::dup(STDOUT_FILENO);
    if (copy >= 0 && ::close(copy) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
  }

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
      if (by_line_ && c == '\n' && !drain()) return traits_type::eof();
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::streamsize put = std::streambuf::xsputn(text, count);
    if (by_line_ && std::memchr(text, '\n', static_cast<size_t>(put)) && !drain()) return 0;
    return put;
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  char block_[65536];
  bool by_line_;  // a terminal gets each line as it is ended, as from stdio
  int error_ = 0;
};

CheckedStandardOutput::CheckedStandardOutput() : buffer_(std::make_unique<Buffer>()) {
  previous_ = std::cout.rdbuf(buffer_.get());
}

CheckedStandardOutput::~CheckedStandardOutput() {
  // A path that returns without finish() still delivers what it wrote.
  if (!previous_) return;
  std::cout.flush();
  buffer_->drain();
  std::cout.rdbuf(previous_);
}

int CheckedStandardOutput::finish(int status, const char* tool, std::ostream& err) {
  std::cout.flush();
  buffer_->drain();
  buffer_->close_copy();
  std::cout.rdbuf(previous_);
  previous_ = nullptr;
  if (buffer_->error() == 0) return status;
  err << tool << ": cannot write standard output: " << std::strerror(buffer_->error()) << "\n";
  return status == 0 ? 1 : status;
}
