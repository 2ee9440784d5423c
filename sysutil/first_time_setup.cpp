/*
 * Prepares the parameters file. An existing block is unpacked and applied before its format marker
 * is judged; if the marker does not match, a default block is built from the drive, adapter, day
 * and chosen colours, and the form runs only once the file has been created. The library help is
 * selected first and put back at the end if it is still the current one.
 */
#include "sysutil/first_time_setup.h"

#include <cstring>

#include "files/blocks.h"
#include "lib/dos_calls.h"
#include "lib/help.h"
#include "lib/holiday_reminder.h"
#include "lib/sysparms.h"
#include "sysutil/command_line.h"
#include "sysutil/help_switching.h"
#include "sysutil/parameters_form.h"

namespace {

// The plot colours start at word 194.
constexpr int first_plot_colour = (194 - colours_offset) / 2;

}  // namespace

void choose_default_colours(int16_t display, int16_t adapter, int16_t monitor, ColourSet& colours) {
  bool colour = display == colour_text_mode && monitor == 1;
  bool plots = colour && plot_colours_shown(adapter, monitor);
  for (int i = 0; i < colour_count; ++i) {
    // Index i stands for word 150 + 2 * i, so word 194 is index 22: display 3, adapter 2 and
    // monitor 1 take 0 to 21 from the colour set and the rest from the black/white set.
    bool from_colour_set = i < first_plot_colour ? colour : plots;
    colours[i] = from_colour_set ? colour_defaults[i] : black_white_defaults[i];
  }
}

void first_time_setup() {
  int16_t today = today_day_number();
  FieldBuffers fields{};
  switch_to_library_help();
  uint8_t block[block_size];
  bool complete = false;
  // An empty file gives no bytes, so it skips the reminder and leaves `complete` false.
  if (read_parameters_block(block) > 0) {
    unpack_parameters(block, fields, 1);
    apply_parameters(fields);
    holiday_reminder(today);
    complete = system_parameters.format_marker == complete_format_marker;
  }
  if (!complete) {
    ColourSet colours;
    choose_default_colours(display_mode, adapter_code, colour_monitor, colours);
    build_default_block(block, current_drive_letter(), adapter_code, today, colours);
    // Replaces an incomplete or unreadable file.
    if (create_parameters_file(block) == 1) {
      unpack_parameters(block, fields, 0);
      edit_system_parameters();
    }
  }
  if (std::strcmp(help_file_name, library_help_file) == 0) restore_help();
}
