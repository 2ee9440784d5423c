/*
 * Draws the ten holidays once, then lets the user move from date to date in a loop that ends when
 * next_form_entry reports leave_form. Each pass turns the stored day number into text, edits it
 * and writes the result straight back to system_parameters. The help switch and the field buffers
 * are set up before the loop and undone after it.
 */
#include "sysutil/holiday_form.h"

#include <span>

#include "lib/dates.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "sysutil/field_editor.h"
#include "sysutil/form_navigation.h"
#include "sysutil/form_table.h"
#include "sysutil/help_switching.h"
#include "sysutil/text_routines.h"

namespace {

constexpr int16_t frame_top = 1, frame_bottom = 14, frame_left = 15, frame_right = 63;
// Row 3 and column 47 are also set in form_table.cpp for the edited fields; the two must agree, or
// a date would be edited beside the place where it is drawn.
constexpr int16_t label_column = 23, date_column = 47, first_row = 3;

const char* const holiday_labels[holiday_count] = {
    "New Year's Day", "Washington's Birthday", "Good Friday",   "Memorial Day", "Independence Day",
    "Labor Day",      "Thanksgiving Day",      "Christmas Day", "Other",        "Other",
};

// The date text of a holiday, empty for no date.
const char* holiday_text(int16_t day) { return day > 0 ? day_to_text(day) : ""; }

void draw_holiday_screen() {
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  draw_frame(frame_top, frame_bottom, frame_left, frame_right, 3, p.border_fg, p.border_bg,
             p.title_fg, " Holiday Designation ");
  for (int16_t k = 0; k < holiday_count; ++k) {
    int16_t row = static_cast<int16_t>(first_row + k);
    put_text(row, label_column, p.screen_fg, p.screen_bg, holiday_labels[k]);
    if (p.holidays[k] > 0)
      put_text(row, date_column, p.text_fg, p.text_bg, holiday_text(p.holidays[k]));
  }
}

}  // namespace

void holiday_designation() {
  switch_to_library_help();
  draw_holiday_screen();
  FormTable form = make_form_table();
  // Only entries 13 to 22 get buffers; the parameter entries of this table stay without.
  std::span<FieldDescriptor> entries(form.data() + first_holiday_entry, holiday_count);
  allocate_field_buffers(entries);
  int16_t i = first_holiday_entry;
  for (;;) {
    FieldDescriptor& f = form[i];
    int16_t& holiday = system_parameters.holidays[i - first_holiday_entry];
    copy_prefix(f.initial.get(), f.size, holiday_text(holiday), f.size);
    int16_t key = 0;
    int16_t extended = edit_field(f, key);
    copy_prefix(f.initial.get(), f.size, f.result.get(), f.size);
    // Any date the field accepts is kept; an empty one reads as a day
    // number below 0, no date.
    holiday = text_to_day(f.result.get());
    // The date has been stored by now, so leaving with ESC keeps it too.
    int16_t next = next_form_entry(f, i, extended, key, {first_holiday_entry, last_holiday_entry});
    if (next == leave_form) break;
    i = next;
  }
  free_field_buffers(entries);
  restore_help();
}
