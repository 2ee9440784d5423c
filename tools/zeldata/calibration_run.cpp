#include "tools/zeldata/calibration_run.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "tools/zeldata/host_files.h"

namespace {

struct Result {
  SecurityEvents events;
  std::string error;  // empty when the file read
};

// Securities handed to the workers in list order and taken back in the
// same order; a worker waits while `window` securities lie done ahead of
// the one being summed.
class OrderedWork {
 public:
  OrderedWork(size_t total, size_t window) : total_(total), slots_(window) {}

  // The next security to work on, or nothing when all are handed out.
  std::optional<size_t> take() {
    std::unique_lock lock(mutex_);
    room_.wait(lock, [&] { return next_ >= total_ || next_ < summed_ + slots_.size(); });
    if (next_ >= total_) return std::nullopt;
    return next_++;
  }

  void give(size_t index, Result result) {
    std::lock_guard lock(mutex_);
    slots_[index % slots_.size()] = std::move(result);
    done_.notify_all();
  }

  // Security `index`'s result, once done; requires: the index follows the
  // one taken back last.
  Result collect(size_t index) {
    std::unique_lock lock(mutex_);
    std::optional<Result>& slot = slots_[index % slots_.size()];
    done_.wait(lock, [&] { return slot.has_value(); });
    Result result = std::move(*slot);
    slot.reset();
    summed_ = index + 1;
    room_.notify_all();
    return result;
  }

 private:
  std::mutex mutex_;
  std::condition_variable room_, done_;
  size_t total_;
  size_t next_ = 0;
  size_t summed_ = 0;
  std::vector<std::optional<Result>> slots_;
};

Result result_of(const CalibrationSecurity& security, const CalibrationSettings& settings) {
  Result result;
  if (!calibrate_security(security, settings, result.events, result.error) && result.error.empty())
    result.error = "cannot be read";
  return result;
}

}  // namespace

bool calibrate_security(const CalibrationSecurity& security, const CalibrationSettings& settings,
                        SecurityEvents& events, std::string& error) {
  std::vector<uint8_t> bytes;
  events = {};
  if (security.path.empty()) {
    error = "no price file";
    return false;
  }
  if (!read_host_file(security.path, bytes, error)) return false;
  events = security_events(trading_history(bytes), settings);
  return true;
}

CalibrationRun run_calibration(const std::vector<CalibrationSecurity>& securities,
                               const CalibrationSettings& settings, int jobs,
                               const std::function<void(int done, const std::string& ticker)>& progress) {
  CalibrationRun run;
  CalibrationTally tally(settings);
  auto sum = [&](size_t i, const Result& result) {
    if (!result.error.empty()) run.unread.push_back(securities[i].ticker + ": " + result.error);
    tally.add(result.events);
    progress(static_cast<int>(i + 1), securities[i].ticker);
  };
  if (jobs <= 1) {
    for (size_t i = 0; i < securities.size(); ++i) sum(i, result_of(securities[i], settings));
  } else {
    OrderedWork work(securities.size(), 4 * static_cast<size_t>(jobs));
    std::vector<std::jthread> workers;
    for (int w = 0; w < jobs; ++w)
      workers.emplace_back([&] {
        while (std::optional<size_t> i = work.take()) work.give(*i, result_of(securities[*i], settings));
      });
    for (size_t i = 0; i < securities.size(); ++i) sum(i, work.collect(i));
  }
  run.figures = tally.figures();
  return run;
}
