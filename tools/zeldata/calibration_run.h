// The calibration over a list of securities on several cores: worker
// threads take the securities in turn, each reading the price file once
// (under its shared lock) and rating every day of the period in a window
// and series of its own; the engine's stages and rules take their state as
// parameters, so nothing program-wide changes and a report that runs later
// sees what it always sees. The results are summed in list order whatever
// the number of workers, so the figures are the same for any number; at
// most a few securities per worker wait to be summed, so memory does not
// grow with the market.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/zeldata/calibration.h"

struct CalibrationSecurity {
  std::string ticker;
  std::string path;  // the host path of its price file
};

struct CalibrationRun {
  CalibrationFigures figures;
  // "TICKER: reason" for each price file that did not read (no events).
  std::vector<std::string> unread;
};

// `progress` is called in the calling thread after each security is summed,
// with the count summed so far. requires: jobs >= 1; the holidays of
// system_parameters set (the workers read them).
CalibrationRun run_calibration(const std::vector<CalibrationSecurity>& securities,
                               const CalibrationSettings& settings, int jobs,
                               const std::function<void(int done, const std::string& ticker)>& progress);

// The events of one security, its file read and its days rated; false, with
// the reason, when the file does not read.
[[nodiscard]] bool calibrate_security(const CalibrationSecurity& security,
                                      const CalibrationSettings& settings, SecurityEvents& events,
                                      std::string& error);
