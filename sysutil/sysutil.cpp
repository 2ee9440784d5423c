/*
 * Runs one utility per start: the command line is parsed, the shared display, date, help and
 * settings globals are reset, and control goes either to first-time setup or to a settings load
 * followed by dispatch. Holidays and colours share a read, edit and write-back wrapper around the
 * parameters block.
 */
#include "sysutil/sysutil.h"

#include <cstring>

#include "files/blocks.h"
#include "lib/dates.h"
#include "lib/help.h"
#include "lib/sysparms.h"
#include "sysutil/colour_selection.h"
#include "sysutil/command_line.h"
#include "sysutil/first_time_setup.h"
#include "sysutil/holiday_form.h"
#include "sysutil/messages_report.h"
#include "sysutil/parameters_form.h"

namespace {

const char refusal[] = "Please type DIVE <CR> to Start ZEL Tradevisory";
const char program_help_file[] = "KMR.MSG";
const char product_title[] = "ZEL Tradevisory";
constexpr int16_t no_colour_message = 44;

void dispatch(char function) {
  switch (function) {
    case '1':
      edit_system_parameters();
      break;
    case '2':
      show_messages(product_title);
      break;
    case '3':
      edit_saved_settings(true);
      break;
    case '4':
      if (display_mode == colour_text_mode) {
        edit_saved_settings(false);
      } else {
        show_help(0);
        show_help(no_colour_message);
        show_help(-1);
      }
      break;
    default:
      break;
  }
}

}  // namespace

void edit_saved_settings(bool holidays) {
  FieldBuffers fields{};
  uint8_t block[block_size];
  if (read_parameters_block(block) > 0) unpack_parameters(block, fields, 1);
  if (holidays)
    holiday_designation();
  else
    colour_selection(adapter_code, colour_monitor);
  // Packing over the block just read, not a blank one, carries its reserved bytes through the
  // rewrite.
  pack_parameters(block, fields);
  // The utility leaves the screen as it is when the write fails, as it always has.
  (void)write_parameters_block(block);
}

int run_sysutil(const std::vector<std::string>& arguments, std::ostream& out) {
  CommandLine command = read_command_line(arguments);
  // Only the first character counts, and case matters: "Start" passes, "start" is refused.
  if (command.start_key.empty() || command.start_key[0] != 'S') {
    out << refusal << '\n';
    return 0;
  }
  display_mode = command.display_mode;
  adapter_code = command.adapter_code;
  colour_monitor = command.colour_monitor;
  std::strcpy(date_order, "MDY/");
  // The start of a run: no help file open, no settings loaded.
  show_help(-1);
  select_help_file(program_help_file);
  // Without this, a second run in the same process would keep the previous run's settings when
  // SYSPARMS.IDX is missing.
  system_parameters = SystemParameters{};
  // Setup wins over the function code: "S 0 0 4 7 3 1" never reaches colours. Loading first would
  // show an out-of-date holiday reminder twice.
  if (!command.setup_flag.empty() && command.setup_flag[0] == '0') {
    first_time_setup();
  } else {
    load_system_parameters();
    // A missing code, as in "S 0 1", becomes '\0' and matches no case.
    dispatch(command.function_code.empty() ? '\0' : command.function_code[0]);
  }
  show_help(-1);
  return 0;
}
