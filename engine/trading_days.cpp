#include "engine/trading_days.h"

#include "lib/sysparms.h"

int weekday_index(int day) {
  int r = day % 7;  // carries the sign of day
  int q = day / 7;
  if (day >= 0) {
    if (r > 4) r = 5;
  } else {
    r = r <= -3 ? r + 2 : 0;
  }
  return r + 5 * q;
}

int weekday_of(int day) {
  int weekday = day % 7;
  return weekday < 0 ? weekday + 7 : weekday;
}

// Every entry is compared, without stopping early, so that the compiler can
// compare them side by side.
bool is_listed_holiday(int day) {
  bool listed = false;
  for (int16_t holiday : system_parameters.holidays) listed |= holiday > 0 && holiday == day;
  return listed;
}

int day_code(int day) { return is_listed_holiday(day) ? 7 : weekday_of(day); }
