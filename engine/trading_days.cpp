/*
 * Maps day numbers to weekday counts and trading codes through remainders of seven, which C++
 * makes negative before day 0.
 */
#include "engine/trading_days.h"

#include "lib/sysparms.h"

int weekday_index(int day) {
  int r = day % 7;  // carries the sign of day
  int q = day / 7;
  if (day >= 0) {
    if (r > 4) r = 5;
  } else {
    // Day -6, a Tuesday, gives -6 + 2 = -4; the weekend days -1 and -2 give 0, as Monday day 0
    // does.
    r = r <= -3 ? r + 2 : 0;
  }
  return r + 5 * q;
}

int weekday_of_day(int day) {
  int weekday = day % 7;
  return weekday < 0 ? weekday + 7 : weekday;
}

int day_code(int day) {
  for (int16_t holiday : system_parameters.holidays) {
    if (holiday > 0 && holiday == day) return 7;
  }
  return weekday_of_day(day);
}
