// Time of day from DOS (int 21h function 2Ch), the time between two times of
// day, and a pause that a keystroke cuts short.
#pragma once

#include <cstdint>

// The DOS time of day; returns the hundredths.
int16_t get_time(int16_t& hours, int16_t& minutes, int16_t& seconds, int16_t& hundredths);

// The time from start to end, unit by unit with borrows, the hours wrapping
// at midnight (23:59:59.90 to 00:00:00.10 is 0.2 s). Sets the outs to the
// difference and returns it in seconds.
double elapsed_time(int16_t start_hours, int16_t start_minutes, int16_t start_seconds,
                    int16_t start_hundredths, int16_t end_hours, int16_t end_minutes, int16_t end_seconds,
                    int16_t end_hundredths, int16_t& hours, int16_t& minutes, int16_t& seconds,
                    int16_t& hundredths);

// Waits until the given time has passed or a keystroke is waiting (left
// waiting) and returns 0; returns -1, -2, -3 or -4 at once when the hours
// (0 to 23), minutes (0 to 59), seconds (0 to 59) or hundredths (0 to 99)
// are out of range.
int16_t timed_wait(int16_t hours, int16_t minutes, int16_t seconds, int16_t hundredths);
