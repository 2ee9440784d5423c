/*
 * Chooses the next table entry from the key that ended a field, testing the form's ends before
 * following the field's links.
 */
#include "sysutil/form_navigation.h"

#include "platform/key_codes.h"

int16_t next_form_entry(const FieldDescriptor& field, int16_t i, int16_t extended, int16_t key,
                        FormEnds ends) {
  if (extended == ordinary_key) {
    if (key == escape_character) return leave_form;
    return i == ends.last ? leave_form : field.next_field;
  }
  switch (key) {
    case home_scan:
    case page_up_scan:
      return ends.first;
    case up_scan:
      return i == ends.first ? leave_form : field.up_field;
    case left_scan:
      return field.left_field;
    case right_scan:
      // Right has no end test, so in the parameters form it leads from entry 10, the `last`, on to
      // entry 11.
      return field.next_field;
    case end_scan:
    case page_down_scan:
      return ends.last;
    case down_scan:
      return i == ends.last ? leave_form : field.down_field;
    default:
      return i;
  }
}
