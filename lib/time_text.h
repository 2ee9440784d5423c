// Times of day as text, in 21 styles (24- or 12-hour clock, with or without
// seconds, hundredths and an AM/PM marker), and the time of day now from the
// DOS clock.
//
//   style 1, 2: HHMM        7, 8: HH:MM          15: HHMM AM
//         3, 4: HHMMSS      9, 10: HH:MM:SS      16: HHMMSS AM
//         5, 6: HHMMSSCC   11, 12: HH:MM:SS:CC   17: HHMMSSCC AM
//                          13, 14: HH:MM:SS.CC   18: HH:MM AM
//                                                19: HH:MM:SS AM
//                                                20: HH:MM:SS:CC AM
//                                                21: HH:MM:SS.CC AM
// Even styles up to 14 and all styles from 15 on show hours above 12 less 12;
// the marker is "AM" for hours 0 to 11, else "PM".
#pragma once

#include <cstdint>

// Writes the time in `style` into `buffer` (zero-terminated) and returns 0;
// -1 for a style outside 1 to 21, -2 hours outside 0 to 23, -3 minutes
// outside 0 to 59, -4 seconds outside 0 to 59, -5 hundredths outside 0 to
// 99, the buffer then untouched. requires: room for 15 characters.
int16_t format_time(char* buffer, int16_t hours, int16_t minutes, int16_t seconds,
                    int16_t hundredths, int16_t style);

// format_time of the DOS time of day (int 21h function 2Ch).
int16_t format_now(char* buffer, int16_t style);
