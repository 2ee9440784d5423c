// Texts for the CSV the tool writes: fields quoted when they hold a comma,
// a quote or a line break; floats with enough digits to read back the same
// 32-bit value.
#pragma once

#include <string>

std::string csv_field(const std::string& text);
std::string float_text(float value);
