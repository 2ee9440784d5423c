// The System Parameters screen: a form of the thirteen text settings of
// SYSPARMS.IDX (data path, graphics board, printer, communications, the
// Dial/Data and Dow Jones log-ins, network code, and the two unlabelled
// questions on rows 20 and 21), each value checked as its field is left and
// the file rewritten when the form is left.
#pragma once

#include "lib/sysparms.h"

// The frame, the divider and the labels, on a cleared screen.
void draw_parameters_screen();

// Text fields 1 to 11 at column 47 of their rows, the passwords masked.
void show_parameter_values(const FieldBuffers& fields);

// The form. Reads SYSPARMS.IDX (a missing file leaves the fields empty and
// is not created) and writes it back when the form is left, changed or not.
void edit_system_parameters();
