// Texts for the CSV the tool writes: fields quoted when they hold a comma,
// a quote or a line break; floats and doubles with enough digits to read
// back the same value.
#pragma once

#include <string>

std::string csv_field(const std::string& text);
std::string float_text(float value);
// The same for a double: the shortest text that reads back the same value.
std::string double_text(double value);
