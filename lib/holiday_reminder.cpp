/*
 * Turns today's DOS date into a day number and, when the stored holidays are stale for that day,
 * shows message 1 of the library help file. The day is passed in, so the check and the display
 * never read the clock themselves. The display borrows the global help file selection and
 * afterwards puts back the one it found.
 */
#include "lib/holiday_reminder.h"

#include <cstdio>
#include <cstring>

#include "lib/dates.h"
#include "lib/help.h"
#include "lib/keyboard.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "platform/bios.h"
#include "platform/register_pairs.h"

namespace {

constexpr int16_t dos_service = 0x21;
constexpr int16_t dos_get_date = 0x2A;
constexpr int16_t holidays_message = 1;

// The message only informs: with no one at the keyboard to take it away, it
// goes to standard error and the run goes on.
void show_reminder() {
  if (!key_can_come()) {
    write_help_text(holidays_message, stderr);
    return;
  }
  clear_screen(system_parameters.screen_fg, system_parameters.screen_bg);
  show_help(holidays_message);
}

}  // namespace

int16_t today_day_number() {
  RegisterBlock r;
  r.ah = dos_get_date;
  bios_call(dos_service, r, r);
  int year = pair_of(r.ch, r.cl);
  // Leaves the two digits the text needs: 1991 becomes 91 and 2026 becomes 26.
  int two_digit_year = year >= 2000 ? year - 2000 : year - 1900;
  char text[16];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", byte_of(r.dh), byte_of(r.dl), two_digit_year);
  return text_to_day(text);
}

bool holidays_out_of_date(int16_t today) {
  const int16_t* holidays = system_parameters.holidays;
  return holidays[christmas_day] < today || holidays[new_years_day] == 0;
}

void holiday_reminder(int16_t today) {
  if (!holidays_out_of_date(today)) return;
  if (std::strcmp(help_file_name, library_help_file) == 0 && help_handle >= 0) {
    show_reminder();
    return;
  }
  // Copied before the switch, because selecting the library file changes help_file_name.
  char remembered[help_file_name_size];
  std::snprintf(remembered, sizeof remembered, "%s", help_file_name);
  if (help_handle >= 0) show_help(-1);
  select_help_file(library_help_file);
  show_help(0);
  show_reminder();
  show_help(-1);
  if (remembered[0] != '\0') {
    select_help_file(remembered);
    show_help(0);
  }
}
