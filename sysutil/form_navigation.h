// How the forms move from field to field: the key that ended a field picks
// the entry of the form's table edited next.
#pragma once

#include <cstdint>

#include "sysutil/field_editor.h"

constexpr int16_t leave_form = -1;

// The entries of a form that its keys name: Home and PgUp go to `first`,
// End and PgDn to `last`; Up on `first`, and Down or an ordinary ending key
// on `last`, leave the form.
struct FormEnds {
  int16_t first;
  int16_t last;
};

// The entry after entry `i` (whose descriptor is `field`) ended with `key`
// (`extended` as edit_field returned it), or leave_form. ESC leaves; Up,
// Left, Right and Down follow the field's links; other extended keys stay;
// other ordinary keys (Enter, the character that filled the field) go to
// the next field.
int16_t next_form_entry(const FieldDescriptor& field, int16_t i, int16_t extended, int16_t key,
                        FormEnds ends);
