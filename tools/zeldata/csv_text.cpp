/*
 * Quotes CSV fields only where needed and prints numbers with std::to_chars, whose text does not
 * depend on the locale.
 */
#include "tools/zeldata/csv_text.h"

#include <charconv>

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

namespace {

template <class Number>
std::string shortest_text(Number value) {
  char text[32];
  std::to_chars_result end = std::to_chars(text, text + sizeof text, value);
  // to_chars writes no terminating zero, so end.ptr must mark where the text stops.
  return std::string(text, end.ptr);
}

}  // namespace

std::string float_text(float value) { return shortest_text(value); }
std::string double_text(double value) { return shortest_text(value); }
