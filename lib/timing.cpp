/*
 * Reads the DOS time of day, subtracts two such times and waits in a loop built on both.
 * timed_wait takes a start time, then compares the time passed since with its target until that is
 * reached or a key is waiting.
 */
#include "lib/timing.h"

#include "lib/keyboard.h"
#include "platform/bios.h"

namespace {

// end - start in one unit of `modulus`, taking and passing on a borrow.
int16_t unit_difference(int16_t start, int16_t end, int16_t modulus, bool& borrow) {
  int16_t pending = borrow ? 1 : 0;
  // Equal units with a borrow pending must borrow again: seconds 59 to 59 give 59 + 60 - 59 - 1 =
  // 59.
  if (start < end || (start == end && !borrow)) {
    borrow = false;
    return static_cast<int16_t>(end - start - pending);
  }
  borrow = true;
  return static_cast<int16_t>(end + modulus - start - pending);
}

struct TimeOfDay {
  int16_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
};

TimeOfDay now() {
  TimeOfDay t;
  get_time(t.hours, t.minutes, t.seconds, t.hundredths);
  return t;
}

// The separate units are dropped; only the total is used.
double seconds_since(const TimeOfDay& start, const TimeOfDay& end) {
  int16_t hours = 0, minutes = 0, seconds = 0, hundredths = 0;
  return elapsed_time(start.hours, start.minutes, start.seconds, start.hundredths, end.hours, end.minutes,
                      end.seconds, end.hundredths, hours, minutes, seconds, hundredths);
}

}  // namespace

int16_t get_time(int16_t& hours, int16_t& minutes, int16_t& seconds, int16_t& hundredths) {
  RegisterBlock r;
  r.ah = 0x2C;
  bios_call(0x21, r, r);
  hours = static_cast<int16_t>(r.ch & 0xFF);
  minutes = static_cast<int16_t>(r.cl & 0xFF);
  seconds = static_cast<int16_t>(r.dh & 0xFF);
  hundredths = static_cast<int16_t>(r.dl & 0xFF);
  return hundredths;
}

double elapsed_time(int16_t start_hours, int16_t start_minutes, int16_t start_seconds,
                    int16_t start_hundredths, int16_t end_hours, int16_t end_minutes, int16_t end_seconds,
                    int16_t end_hundredths, int16_t& hours, int16_t& minutes, int16_t& seconds,
                    int16_t& hundredths) {
  // The borrow runs from the smallest unit up, so the order is fixed. For 9:59:59.99 to
  // 10:00:00.00, hundredths give 100 - 99 = 1, seconds and minutes 60 - 59 - 1 = 0, hours 10 - 9 -
  // 1 = 0. A borrow left after the hours is dropped, which makes the wrap at midnight.
  bool borrow = false;
  hundredths = unit_difference(start_hundredths, end_hundredths, 100, borrow);
  seconds = unit_difference(start_seconds, end_seconds, 60, borrow);
  minutes = unit_difference(start_minutes, end_minutes, 60, borrow);
  hours = unit_difference(start_hours, end_hours, 24, borrow);
  return hundredths / 100.0 + seconds + minutes * 60.0 + hours * 3600.0;
}

int16_t timed_wait(int16_t hours, int16_t minutes, int16_t seconds, int16_t hundredths) {
  if (hours < 0 || hours > 23) return -1;
  if (minutes < 0 || minutes > 59) return -2;
  if (seconds < 0 || seconds > 59) return -3;
  if (hundredths < 0 || hundredths > 99) return -4;
  double target = hours * 3600.0 + minutes * 60.0 + hundredths / 100.0 + seconds;
  TimeOfDay start = now();
  // A target of 0 ends the loop before it looks at the keyboard.
  double elapsed = 0;
  while (elapsed < target && key_waiting() == 0) elapsed = seconds_since(start, now());
  return 0;
}
