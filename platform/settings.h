// The platform settings, read from the environment once at start.
//
//   ZEL_CLOCK       YYYY-MM-DDTHH:MM:SS: a virtual clock starting then
//                   (years 1980 to 2107); unset: the system clock
//   ZEL_PRINTER     printer port 0: a file path (appended to), "|command" or
//                   "pdf:FILE" (a PDF made at exit; the file must be one
//                   that can be written and the printer font installed);
//                   unset: the file "LPT1.PRN" in the current folder
//   ZEL_DRIVE       the current drive, a letter (a colon may follow); C
//   ZEL_DRIVE_A..Z  the existing host folder of the drive; unset: the
//                   current folder
//   ZEL_KEYS        a key script (key_script.h); set, even empty, it makes
//                   the run headless
//   ZEL_SCREEN      a file that gets the final screen at exit
//   ZEL_SCREEN_LOG  a file that every wait for a key appends the screen to
//   ZEL_KEYS_LEFT   a file that gets, at exit, the keys of ZEL_KEYS the
//                   program did not take (a launcher hands them on)
//
// A malformed value (an empty one included) is refused with a message that
// names the setting. ZEL_SCREEN and ZEL_KEYS_LEFT are replaced whole at exit
// (platform/replaced_file.h): a FIFO or a socket there is refused; a
// character device such as /dev/null is written in place.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "platform/key_script.h"

struct Settings {
  std::optional<DateTime> clock;
  std::string printer = "LPT1.PRN";
  char drive = 'C';
  std::array<std::string, 26> drive_folders;  // empty: not set
  std::optional<KeyScript> keys;
  std::string screen_file;
  std::string screen_log;
  std::string keys_left_file;
};

// Gives the value of a variable, or null when it is not set.
using Environment = std::function<const char*(const char* name)>;

// The settings, or nothing with `error` holding the message for the user.
[[nodiscard]] std::optional<Settings> read_settings(const Environment& environment,
                                                    std::string& error);
// ZEL_CLOCK alone, for a tool that reads no other setting: `clock` stays
// empty when it is not set; false, with the message in `error`, when the
// value is malformed.
[[nodiscard]] bool read_clock_setting(const Environment& environment,
                                      std::optional<DateTime>& clock, std::string& error);
