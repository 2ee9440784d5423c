// For the screen tests: a front end that keeps every distinct state of the
// active page it is told about, so a test can see the steps a drawing went
// through and that direct video-memory writes are reported.
#pragma once

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/current_front_end.h"
#include "platform/machine.h"

using PageImage = std::array<uint8_t, Machine::page_bytes>;

class RecordingFrontEnd : public FrontEnd {
 public:
  explicit RecordingFrontEnd(std::vector<PageImage>& pages) : pages_(pages) {}

  void screen_changed(const Machine& m) override {
    PageImage page;
    auto first = m.video.begin() + m.active_page * Machine::page_bytes;
    std::copy(first, first + Machine::page_bytes, page.begin());
    if (pages_.empty() || pages_.back() != page) pages_.push_back(page);
  }
  void collect_keys(Machine&) override {}
  void wait_for_key(Machine&) override { std::abort(); }
  bool key_can_come() const override { return false; }
  void waiting(const Machine&, unsigned) override {}
  void shut_down() override {}

 private:
  std::vector<PageImage>& pages_;
};

// Records while it lives; then the default front end (headless, no keys)
// takes over again.
class ScreenRecorder {
 public:
  ScreenRecorder() {
    use_front_end([this] { return std::make_unique<RecordingFrontEnd>(pages); });
  }
  ~ScreenRecorder() { use_front_end({}); }
  ScreenRecorder(const ScreenRecorder&) = delete;
  ScreenRecorder& operator=(const ScreenRecorder&) = delete;

  std::vector<PageImage> pages;
};

// The character and attribute of a cell of a recorded 80-column page.
inline uint8_t recorded_character(const PageImage& page, int row, int column) {
  return page[(row * 80 + column) * 2];
}
