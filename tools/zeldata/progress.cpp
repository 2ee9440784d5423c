#include "tools/zeldata/progress.h"

#include <utility>

namespace {

// The work must have taken this long before a line appears, and the line
// is redrawn at most this often.
constexpr std::chrono::milliseconds quiet_time{700};
constexpr std::chrono::milliseconds redraw_time{100};

}  // namespace

Progress::Progress(std::ostream& err, bool shown, Clock::time_point start, std::string doing)
    : err_(err), shown_(shown), start_(start), doing_(std::move(doing)) {}

Progress::~Progress() { clear(); }

void Progress::update(int done, int total, const std::string& item, Clock::time_point now) {
  if (!shown_ || now - start_ < quiet_time || (width_ > 0 && now - drawn_ < redraw_time)) return;
  std::string line = doing_ + " " + std::to_string(done) + " of " + std::to_string(total) + " (" + item + ")";
  size_t width = line.size();
  if (width < width_) line += std::string(width_ - width, ' ');
  err_ << '\r' << line << std::flush;
  width_ = std::max(width, width_);
  drawn_ = now;
}

void Progress::clear() {
  if (width_ == 0) return;
  err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
  width_ = 0;
}
