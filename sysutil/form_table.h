// The field table of the two forms on the parameter file: entries 0 to 12
// are the System Parameters form (entry i edits text field i + 1), entries
// 13 to 22 the Holiday Designation form (entry 13 + k edits holiday k).
// Every link is an index into this table.
#pragma once

#include <array>
#include <cstdint>

#include "sysutil/field_editor.h"

constexpr int16_t form_table_size = 23;
constexpr int16_t parameter_entries = 13;
constexpr int16_t first_holiday_entry = 13;
constexpr int16_t last_holiday_entry = 22;

// Entries of the parameters form that the form's keys and checks name.
constexpr int16_t data_path_entry = 0;
constexpr int16_t graphics_board_entry = 1;
constexpr int16_t printer_type_entry = 2;
constexpr int16_t comm_port_entry = 3;
constexpr int16_t baud_rate_entry = 4;
constexpr int16_t network_code_entry = 10;

using FormTable = std::array<FieldDescriptor, form_table_size>;

// A fresh table: every constant in place, no buffers allocated.
FormTable make_form_table();
