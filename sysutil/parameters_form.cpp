/*
 * Edits the settings as text: the block read from disk is unpacked into `fields`, the fields are
 * edited one at a time, and the result is applied to the loaded settings and packed for writing.
 * Each turn copies the text into the field's descriptor, runs edit_field, stores the cleaned text
 * with keep_value and has refusal_message judge it, and only then lets next_form_entry move on or
 * leave. Storing comes before judging because the check reads the stored text.
 */
#include "sysutil/parameters_form.h"

#include <cstring>
#include <string>

#include "files/blocks.h"
#include "lib/dos_calls.h"
#include "lib/help.h"
#include "lib/sysparms.h"
#include "lib/windows.h"
#include "sysutil/field_editor.h"
#include "sysutil/form_navigation.h"
#include "sysutil/form_table.h"
#include "sysutil/help_switching.h"
#include "sysutil/text_routines.h"

namespace {

constexpr int16_t frame_top = 1, frame_bottom = 18, frame_left = 18, frame_right = 62;
constexpr int16_t divider_row = 7;
constexpr int16_t label_column = 20;
constexpr int16_t value_column = 47;
constexpr int16_t frame_style = 3;

struct Label {
  int16_t row;
  const char* text;
};

// The labelled settings: text fields 1 to 11, in order.
const Label labels[] = {
    {3, "data path"},
    {4, "graphics board type"},
    {5, "printer type"},
    {9, "communications port"},
    {10, "modem baud rate"},
    {11, "phone number"},
    {12, "Dial/Data user I.D."},
    {13, "Dial/Data password"},
    {14, "Dial/Data charge code"},
    {15, "Dow Jones password"},
    {16, "network code"},
};

constexpr int16_t dial_data_password_field = 8, dow_jones_password_field = 10;

constexpr int16_t data_path_missing_message = 3;
// The file need not exist: looking for it in a missing folder reports a missing path, while in an
// existing folder it is merely not found, which passes.
const char data_path_probe[] = "temp.x";

// The values a setting may take (the empty value always passes), and the
// message shown when another is left in the field.
struct ValueList {
  int16_t entry;
  const char* const* values;
  int16_t message;
};

const char* const graphics_boards[] = {"HER", "CGA", "EGA", "MCA", "VGA", nullptr};
const char* const printer_types[] = {"P24", "HPD", "HPL", "OTH", nullptr};
const char* const comm_ports[] = {"COM1", "COM2", nullptr};
const char* const baud_rates[] = {"300", "1200", "2400", nullptr};
// The field itself accepts A to G, so B and D get as far as this list and are refused here.
const char* const network_codes[] = {"A", "F", "E", "C", "G", nullptr};

const ValueList value_lists[] = {
    {graphics_board_entry, graphics_boards, 4}, {printer_type_entry, printer_types, 9},
    {comm_port_entry, comm_ports, 5},           {baud_rate_entry, baud_rates, 6},
    {network_code_entry, network_codes, 7},
};

// The help message to show for the value of `entry`, 0 when it passes.
int16_t refusal_message(int16_t entry, const char* value) {
  if (entry == data_path_entry) {
    std::string probe = value;
    // An empty path becomes "\temp.x" and so probes the root folder; testing for empty first keeps
    // back() off an empty string.
    if (probe.empty() || probe.back() != '\\') probe += '\\';
    probe += data_path_probe;
    return find_first_file(probe.c_str(), ordinary_file_attributes) == path_not_found_error
               ? data_path_missing_message
               : 0;
  }
  if (value[0] == '\0') return 0;
  for (const ValueList& list : value_lists) {
    if (list.entry != entry) continue;
    for (const char* const* v = list.values; *v != nullptr; ++v)
      if (std::strcmp(*v, value) == 0) return 0;
    return list.message;
  }
  return 0;
}

// The field's value as it is kept: without blanks. A data path left as the
// form showed it keeps the whole stored text, which may be longer than the
// form's 12 characters.
void keep_value(FieldDescriptor& f, int16_t entry, char* field_text, int16_t width) {
  const char* value = f.result.get();
  // `initial` holds the text as cut for the form: "C:\ZEL\DATA\XY" shows as "C:\ZEL\DATA\", and if
  // that comes back unchanged, all 14 characters in field_text are kept.
  bool unchanged = std::strcmp(value, f.initial.get()) == 0;
  if (entry == data_path_entry && unchanged) value = field_text;
  // A separate buffer, since `value` points into one of the buffers written below.
  char cleaned[max_field_width + 1];
  clean_text(cleaned, sizeof cleaned, value, remove_blanks);
  copy_prefix(f.result.get(), f.size, cleaned, f.size);
  copy_prefix(f.initial.get(), f.size, cleaned, f.size);
  copy_prefix(field_text, static_cast<int16_t>(width + 1), cleaned, width);
}

}  // namespace

void draw_parameters_screen() {
  const SystemParameters& p = system_parameters;
  clear_screen(p.screen_fg, p.screen_bg);
  draw_frame(frame_top, frame_bottom, frame_left, frame_right, frame_style, p.border_fg,
             p.border_bg, p.title_fg, " System Parameters ");
  divider_line(divider_row, frame_left, frame_right - frame_left, p.border_fg, p.border_bg);
  for (const Label& label : labels)
    put_text(label.row, label_column, p.screen_fg, p.screen_bg, label.text);
}

void show_parameter_values(const FieldBuffers& fields) {
  const SystemParameters& p = system_parameters;
  // Counts along with the labels, so their order must match text fields 1 to 11 for the right two
  // to be masked.
  int16_t field = 1;
  for (const Label& label : labels) {
    bool masked = field == dial_data_password_field || field == dow_jones_password_field;
    put_field_value(label.row, value_column, p.text_fg, p.text_bg, fields[field - 1], masked);
    ++field;
  }
}

void edit_system_parameters() {
  // A second switch would remember the library file itself, and restore_help would then lose the
  // one selected before it.
  if (std::strcmp(help_file_name, library_help_file) != 0) switch_to_library_help();
  FormTable form = make_form_table();
  // Only entries 0 to 12 get buffers, so the loop must not step to a holiday entry.
  std::span<FieldDescriptor> entries(form.data(), parameter_entries);
  allocate_field_buffers(entries);
  FieldBuffers fields{};
  draw_parameters_screen();
  uint8_t block[block_size];
  if (read_parameters_block(block) > 0) {
    unpack_parameters(block, fields, 1);
    show_parameter_values(fields);
  }

  int16_t i = 0;
  for (;;) {
    FieldDescriptor& f = form[i];
    copy_prefix(f.initial.get(), f.size, fields[i], f.size);
    int16_t key = 0;
    int16_t extended = edit_field(f, key);
    keep_value(f, i, fields[i], field_width(i + 1));
    // A refused value keeps the cursor, whatever key was pressed.
    if (int16_t message = refusal_message(i, fields[i])) {
      show_help(message);
      if (message == data_path_missing_message) i = data_path_entry;
      continue;
    }
    // Enter or Down on the network code leaves the form, as it is the last entry named; the two
    // questions, entries 11 and 12, lie beyond it and are reached with Right.
    int16_t next = next_form_entry(f, i, extended, key, {data_path_entry, network_code_entry});
    if (next == leave_form) break;
    i = next;
  }

  // The loaded settings change before the write, so they hold for this run even if the write
  // fails.
  apply_parameters(fields);
  pack_parameters(block, fields);
  // The form closes as it is when the write fails, as it always has.
  (void)write_parameters_block(block);
  restore_help();
  free_field_buffers(entries);
}
