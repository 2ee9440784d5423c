// The holiday reminder: at every load of the system parameters, library help
// message 1 asks the user to update the stored exchange holidays when the
// Christmas Day holiday is past or the New Year's Day holiday is 0.
#pragma once

#include <cstdint>

// The day number of today's DOS date, read as its MM/DD/YY text.
int16_t today_day_number();

// True when the stored holidays are out of date on day `today`.
bool holidays_out_of_date(int16_t today);

// Shows help message 1 of "ZELLIB.MSG" on a cleared screen when the holidays
// are out of date; when no key can come to take it away (an unattended
// run), writes its text to standard error instead and returns. The help file selected before is selected and open again
// afterwards; when "ZELLIB.MSG" is already selected and open, the message is
// shown from it and it stays open.
void holiday_reminder(int16_t today);
