// What the passes of the reports share: the security list held open for one
// report, the walk over it in key order, the progress a computing screen
// shows, and the report date.
//
// A pass walks the list, loads and computes each security it rates and files
// it into its program-wide table; it draws nothing itself. What it tells its
// progress a computing screen shows, and the screen's answer to
// stop_requested (ESC pressed) ends the pass. Reports and other callers (an
// export) run the same pass and read the same tables.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/security.h"

// Told about a pass as it goes; the base shows nothing and never stops.
class PassProgress {
 public:
  virtual ~PassProgress() = default;
  // Asked after each record read; true ends the pass.
  virtual bool stop_requested() { return false; }
};

// Progress that only polls the keyboard: ESC stops.
class EscapeStops : public PassProgress {
 public:
  bool stop_requested() override;
};

// data_path + "SECLIST", open from construction until close() or the end of
// the object, whichever comes first.
class OpenSecurityList {
 public:
  OpenSecurityList();
  ~OpenSecurityList();
  OpenSecurityList(const OpenSecurityList&) = delete;
  OpenSecurityList& operator=(const OpenSecurityList&) = delete;
  void close();

 private:
  bool open_ = true;
};

// Reads the open security list in key order from its first record: `visit`
// gets every record read with its key (the ticker), whatever its status;
// after each, the progress is asked whether to stop. Returns true when it
// stopped the walk, false when the list ended. The records are read ahead
// in runs of blocks (keyed_read_ahead), with the results of reading them
// one by one.
bool walk_security_list(
    PassProgress& progress,
    const std::function<void(const char* ticker, const SecurityRecord&)>& visit);

// The security record of `ticker` from the open list, all fields empty when
// it is not there.
SecurityRecord security_record_of(const char* ticker);

// The date of a report: the largest last-used day of any security loaded in
// the run, from report_date_start.
constexpr int16_t report_date_start = -2000;
extern int16_t report_date;

// The lookback of the action lists and the signal review: the calendar days
// from the file's first day to the last day used, at most 10.
int16_t lookback_days(int16_t first_day, int16_t last_used_day);
