/*
 * Builds the descriptors that the field editor works from, taking what differs between fields from
 * two constant tables and filling in the rest by code. The parameter entries come first, then the
 * holiday entries, and each group is linked by table index into a chain of its own. The result is
 * returned by value, so a form can change its copy and give it buffers without touching the
 * constants or another form's table.
 */
#include "sysutil/form_table.h"

namespace {

constexpr int16_t value_column = 47;

struct ParameterEntry {
  int16_t row;
  char type;
  int16_t size;
  int16_t required;
  int16_t help_number;
  const char* allowed;
  bool masked;
  const char* prompt;
};

// The position in this list is the index that data_path_entry, baud_rate_entry and the other
// constants in the header stand for, so a new or moved line must be matched there and in
// parameter_entries.
const ParameterEntry parameter_form[parameter_entries] = {
    {3, 'A', 13, 1, 8, "", false, "Enter path where data is located.  Press F1 for Help."},
    {4, 'U', 4, 0, 4, "", false, "Enter code for your graphics board.  Press F1 for details."},
    {5, 'U', 4, 0, 9, "", false, "Enter code for your printer.  Press F1 for details."},
    {9, 'U', 5, 0, 5, "", false, "Enter COM1 or COM2 for your communication port."},
    {10, 'I', 5, 0, 6, "", false, "Enter your baud rate."},
    {11, 'U', 15, 0, 10, "", false, "Enter local network phone number.  Press F1 for Help."},
    {12, 'U', 7, 0, 11, "", false, "Enter your Hale Systems User I.D.  Press F1 for details."},
    {13, 'U', 7, 0, 12, "", true, "Enter your Hale Systems Password."},
    {14, 'U', 3, 0, 13, "", false, "Enter your Hale Systems Charge Code."},
    {15, 'U', 11, 0, 14, "", true, "Enter your Dow Jones Password.  Press F1 for details."},
    {16, 'C', 2, 0, 7, "ABCDEFG", false, "Enter network code.  Press F1 for explanation."},
    {20, 'C', 2, 0, 15, "YNyn", false,
     "Enter 'Y' to modify screen colors. For use with color systems only."},
    {21, 'C', 2, 0, 16, "YNyn", false, "Enter 'Y' to modify holiday dates."},
};

struct HolidayEntry {
  int16_t help_number;
  const char* prompt;
};

// Indexed by the entry number less 13, and so in the same order as the stored holidays.
const HolidayEntry holiday_form[last_holiday_entry - first_holiday_entry + 1] = {
    {17, "Enter date the Exchanges are closed for New Year's Day."},
    {17, "Enter date the Exchanges are closed for Washington's Birthday."},
    {17, "Enter date the Exchanges are closed for Good Friday."},
    {17, "Enter date the Exchanges are closed for Memorial Day."},
    {17, "Enter date the Exchanges are closed for Independence Day."},
    {17, "Enter date the Exchanges are closed for Labor Day."},
    {17, "Enter date the Exchanges are closed for Thanksgiving Day."},
    {17, "Enter date the Exchanges are closed for Christmas Day."},
    {18, "Enter date the Exchanges are closed if other than those above."},
    {18, "Enter date the Exchanges are closed if other than those above."},
};

constexpr int16_t holiday_first_row = 3;
// Eight characters of date and the terminating zero.
constexpr int16_t holiday_date_size = 9;  // MM/DD/YY

}  // namespace

FormTable make_form_table() {
  FormTable table;
  // Up and Left go to the entry before, Right, Enter and Down to the one
  // after, each form's first and last entry linking to themselves.
  auto link = [&](int16_t first, int16_t last) {
    for (int16_t i = first; i <= last; ++i) {
      FieldDescriptor& f = table[i];
      // In the parameters chain entry 5 gets 4 and 6, entry 0 goes up to 0 and entry 12 goes down
      // to 12.
      f.up_field = f.left_field = i == first ? first : static_cast<int16_t>(i - 1);
      f.next_field = f.down_field = i == last ? last : static_cast<int16_t>(i + 1);
    }
  };
  for (int16_t i = 0; i < parameter_entries; ++i) {
    const ParameterEntry& e = parameter_form[i];
    FieldDescriptor& f = table[i];
    f.row = e.row;
    f.column = value_column;
    f.field_type = e.type;
    f.size = e.size;
    f.required = e.required;
    f.help_number = e.help_number;
    f.allowed = e.allowed;
    f.masked = e.masked;
    f.prompt = e.prompt;
  }
  // Only this entry gets limits, given as text; the table above has no column for them.
  table[baud_rate_entry].max_value = "2400";
  table[baud_rate_entry].min_value = "300";
  link(0, parameter_entries - 1);
  for (int16_t i = first_holiday_entry; i <= last_holiday_entry; ++i) {
    const HolidayEntry& e = holiday_form[i - first_holiday_entry];
    FieldDescriptor& f = table[i];
    // Holiday k lies on row 3 + k: entry 13 on row 3, entry 22 on row 12.
    f.row = static_cast<int16_t>(holiday_first_row + i - first_holiday_entry);
    f.column = value_column;
    f.field_type = 'D';
    f.size = holiday_date_size;
    f.help_number = e.help_number;
    f.prompt = e.prompt;
  }
  link(first_holiday_entry, last_holiday_entry);
  return table;
}
