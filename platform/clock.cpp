/*
 * Supplies the date, the time and a tick count from either the system clock or a virtual one that
 * moves only when told to. One shared state decides which, and choosing a clock replaces that
 * state, so the count restarts at 0. Reading the ticks also stores them in the machine, and the
 * waiting functions end with such a read to keep the machine's copy current.
 */
#include "platform/clock.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/machine.h"

namespace {

using namespace std::chrono;
using Tick = duration<int64_t, std::ratio<65536, 1193180>>;

struct ClockState {
  bool is_virtual = false;
  steady_clock::time_point started = steady_clock::now();
  sys_seconds virtual_start{};
  int64_t virtual_ticks = 0;
};

// Created on first use and never destroyed, so it can still be used while other static objects are
// being torn down.
ClockState& state() {
  static ClockState& s = *new ClockState;
  return s;
}

DateTime from_local_time(const std::tm& tm, int hundredths) {
  DateTime t;
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  t.hundredths = hundredths;
  t.weekday = tm.tm_wday;
  return t;
}

DateTime system_now() {
  auto now = system_clock::now();
  std::time_t seconds = system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  auto fraction = now - system_clock::from_time_t(seconds);
  int hundredths = static_cast<int>(duration_cast<milliseconds>(fraction).count() / 10);
  // A negative fraction, possible if the conversion to time_t rounds up, counts as 0.
  return from_local_time(local, hundredths < 0 ? 0 : hundredths % 100);
}

// Multiplying before dividing keeps the precision: 19 ticks give 104 hundredths, that is 1 second
// and 4 hundredths after the start.
DateTime virtual_now(const ClockState& s) {
  // The tick count in whole hundredths of a second, rounded down.
  int64_t total = s.virtual_ticks * 6553600 / 1193180;
  sys_seconds moment = s.virtual_start + seconds(total / 100);
  sys_days day = floor<days>(moment);
  year_month_day date{day};
  hh_mm_ss<seconds> time{moment - day};
  DateTime t;
  t.year = int(date.year());
  t.month = int(unsigned(date.month()));
  t.day = int(unsigned(date.day()));
  t.hour = int(time.hours().count());
  t.minute = int(time.minutes().count());
  t.second = int(time.seconds().count());
  t.hundredths = int(total % 100);
  t.weekday = int(weekday{day}.c_encoding());
  return t;
}

// Part ticks are dropped: one second is about 18.2 ticks and gives 18.
int64_t current_ticks(const ClockState& s) {
  if (s.is_virtual) return s.virtual_ticks;
  return duration_cast<Tick>(steady_clock::now() - s.started).count();
}

}  // namespace

// Month and day need their own range checks because the calendar types hold them in a byte, so a
// large value could come out as a valid one. date.ok() then rejects days such as 30 February.
bool valid_date_time(const DateTime& t) {
  year_month_day date{year{t.year}, month(unsigned(t.month)), day(unsigned(t.day))};
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && date.ok() &&
         t.hour >= 0 && t.hour <= 23 && t.minute >= 0 && t.minute <= 59 && t.second >= 0 &&
         t.second <= 59;
}

void use_system_clock() {
  ClockState& s = state();
  s = ClockState{};
  machine().ticks = 0;
}

// The start must already be a valid date, as nothing is checked here. Its hundredths and weekday
// are not used: the clock starts on a whole second and the weekday is worked out from the date.
void use_virtual_clock(const DateTime& start) {
  ClockState& s = state();
  s = ClockState{};
  s.is_virtual = true;
  sys_days day{year{start.year} / start.month / start.day};
  s.virtual_start = day + hours(start.hour) + minutes(start.minute) + seconds(start.second);
  machine().ticks = 0;
}

DateTime clock_now() {
  const ClockState& s = state();
  return s.is_virtual ? virtual_now(s) : system_now();
}

uint32_t clock_ticks() {
  uint32_t ticks = static_cast<uint32_t>(current_ticks(state()));
  machine().ticks = ticks;
  return ticks;
}

void clock_wait_ticks(int ticks) {
  if (ticks <= 0) return;
  ClockState& s = state();
  if (s.is_virtual) {
    s.virtual_ticks += ticks;
  } else {
    // The count changes at the tick boundaries after now.
    int64_t target = current_ticks(s) + ticks;
    // Rounded up so that the sleep does not end just before the boundary, where the count would
    // still be one short. The tick under way counts as the first, so waiting 1 tick can take less
    // than a full one.
    std::this_thread::sleep_until(s.started + ceil<steady_clock::duration>(Tick(target)));
  }
  clock_ticks();
}

void clock_idle() {
  ClockState& s = state();
  if (s.is_virtual) {
    ++s.virtual_ticks;
  } else {
    // Shorter than a tick of about 55 ms, so the count may be unchanged afterwards.
    std::this_thread::sleep_for(milliseconds(10));
  }
  clock_ticks();
}

namespace {

// "AA?BB?CC" from the last two digits of each part.
void stamp_text(char (&text)[stamp_text_size], int a, int b, int c, char separator) {
  // Keeps two digits, so the year 1987 becomes 87 and 2005 becomes 05.
  auto two = [](int v) { return static_cast<unsigned>(v) % 100u; };
  std::snprintf(text, sizeof text, "%02u%c%02u%c%02u", two(a), separator, two(b), separator,
                two(c));
}

}  // namespace

void date_stamp_text(char (&text)[stamp_text_size]) {
  const DateTime now = clock_now();
  stamp_text(text, now.month, now.day, now.year, '/');
}

void time_stamp_text(char (&text)[stamp_text_size]) {
  const DateTime now = clock_now();
  stamp_text(text, now.hour, now.minute, now.second, ':');
}
