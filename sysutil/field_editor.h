// The form field editor: every value typed in the utilities goes through
// edit_field, which edits one field of a form on the text screen under the
// rules of the field's type and hands back the key that ended the editing.
// The forms own tables of FieldDescriptor and decide from that key which
// field comes next.
//
// Field types: A any printable character; U the same, a-z stored as A-Z; I
// digits, clamped to a range; C one of the `allowed` characters; D a date
// in the picture of `date_order`; P a picture whose `position_types` give
// each position's type; N digits and a leading '-'; M N with one '.'; B
// letters and digits; T letters, digits and one inner '-'. I, N, M, S, B
// and T replace the whole value when typed over at the first position.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct FieldDescriptor {
  int16_t row = 0;
  int16_t column = 0;
  // Indexes, in the form's table, of the fields reached on Up, on Right and
  // Enter (and the other ordinary ending keys), on Down and on Left.
  int16_t up_field = 0;
  int16_t next_field = 0;
  int16_t down_field = 0;
  int16_t left_field = 0;
  int16_t required = 0;  // 1: the field may not be left empty
  // The buffer size including the terminator: at most size - 1 characters,
  // shown in size - 1 columns. At least 2.
  int16_t size = 2;
  char field_type = 'A';
  int16_t help_number = 0;  // shown by F1; the forms show it on a refused value
  // Allocated by allocate_field_buffers, `size` bytes each.
  std::unique_ptr<char[]> result;
  std::unique_ptr<char[]> initial;
  // Types D and P: one character per position, a separator being a fixed
  // character of the picture. An empty mask of a D field becomes date_mask.
  std::string mask;
  const char* position_types = "";  // type P: a type letter per position
  const char* allowed = "";         // type C
  const char* max_value = "";       // types I, N, M; empty: no bound
  const char* min_value = "";
  const char* prompt = "";   // centred on row 24 while the field is edited
  double numeric_value = 0;  // types I, N, M: the value after clamping
  bool masked = false;       // a password: written on screen as '*'s
};

// Edits `field` starting from its `initial` value and leaves the value in
// `result` (and `numeric_value`). `last_key` receives the code of the key
// that ended editing (a scan code for an extended key, else the character);
// returns 1 when that key was an extended key, 0 for a character (also one
// that the picture's mask supplied).
int16_t edit_field(FieldDescriptor& field, int16_t& last_key);

// Whether edit_field's result and `last_key` say that the field ended by
// itself, completely filled: a printable character ended it, not one of
// the ending keys.
bool ended_filled(int16_t extended, int16_t last_key);

// Writes a field's value at (row, column), as '*'s when it is masked.
void put_field_value(int16_t row, int16_t column, int16_t foreground, int16_t background,
                     const char* value, bool masked);

// Allocates `initial` and `result` of each field, both empty. When memory
// runs out, row 24 says "Unable to allocate memory to data field." (black on
// white) and the program ends with exit status 1.
void allocate_field_buffers(std::span<FieldDescriptor> fields);
void free_field_buffers(std::span<FieldDescriptor> fields);
