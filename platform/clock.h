// The virtual PC's clock: the BIOS tick counter and the DOS date and time.
//
// The system clock (the default) gives the local date and time of day, and
// ticks at 1193180 / 65536 (about 18.2) per second of a monotonic clock,
// counted from the moment the clock was chosen.
//
// A virtual clock starts at a given moment with the tick count 0 and moves
// only when the program waits: clock_wait_ticks moves it on by the ticks and
// clock_idle by one tick, neither of them sleeping. Its time of day is the
// start plus the ticks, in whole hundredths (a tick is about 5.5 of them).
#pragma once

#include <cstdint>

struct DateTime {
  int year = 1980, month = 1, day = 1;          // Gregorian calendar
  int hour = 0, minute = 0, second = 0, hundredths = 0;
  int weekday = 2;                              // 0 = Sunday
};

void use_system_clock();
// The fields up to `second` of `start` are used; they must form a valid date
// and time.
void use_virtual_clock(const DateTime& start);

DateTime clock_now();
// Ticks since the clock was chosen; also stored in the machine's tick counter.
uint32_t clock_ticks();

// Waits until the tick count has changed `ticks` times.
void clock_wait_ticks(int ticks);
// One step of a program polling until time has passed: a short sleep on the
// system clock, one tick on a virtual clock.
void clock_idle();

// True when the fields year to second form a real date and time of day.
bool valid_date_time(const DateTime& t);

// The stamps of file headers: today's date as "MM/DD/YY" (the year's last
// two digits) and the time of day as "HH:MM:SS", 24-hour; each text is 8
// characters and a terminator.
constexpr int stamp_text_size = 9;
void date_stamp_text(char (&text)[stamp_text_size]);
void time_stamp_text(char (&text)[stamp_text_size]);
