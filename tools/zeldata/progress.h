// A progress line for long commands: "importing 1200 of 10000 (IBM)" on
// standard error, redrawn in place, shown only on a terminal and only once
// the work has taken more than a moment, and cleared when it is done.
#pragma once

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>

class Progress {
 public:
  using Clock = std::chrono::steady_clock;

  // `shown`: standard error is a terminal. `start`: when the work began.
  // `doing` starts the line.
  Progress(std::ostream& err, bool shown, Clock::time_point start = Clock::now(),
           std::string doing = "importing");
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Item `done` of `total` is under way; `now` is the time of the call.
  void update(int done, int total, const std::string& item, Clock::time_point now = Clock::now());
  // Removes the line, if one is shown.
  void clear();

 private:
  std::ostream& err_;
  bool shown_;
  Clock::time_point start_;
  std::string doing_;
  Clock::time_point drawn_{};
  size_t width_ = 0;  // characters of the line on the screen
};
