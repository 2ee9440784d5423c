/*
 * Number fields are kept as text: one function holds the text inside its limits in place, the
 * other lays it out for display and leaves its input unchanged.
 */
#include "sysutil/field_values.h"

#include <cstdlib>
#include <cstring>

#include "sysutil/text_routines.h"

double clamp_to_range(const char* max_value, const char* min_value, char* text, int16_t size) {
  double value = std::strtod(text, nullptr);
  if (max_value[0] != '\0' && value > std::strtod(max_value, nullptr))
    copy_prefix(text, size, max_value, size);
  if (min_value[0] != '\0' && value < std::strtod(min_value, nullptr))
    copy_prefix(text, size, min_value, size);
  return std::strtod(text, nullptr);
}

std::string format_thousands(const char* text, int16_t size) {
  std::string value(text);
  size_t width = size > 1 ? static_cast<size_t>(size - 1) : 0;
  bool negative = !value.empty() && value[0] == '-';
  std::string number = negative ? value.substr(1) : value;
  size_t point = number.find('.');
  std::string whole = number.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : number.substr(point);
  size_t first = whole.find_first_not_of('0');
  // An empty whole part stays empty, so ".5" is not shown as "0.5".
  whole = first == std::string::npos ? (whole.empty() ? "" : "0") : whole.substr(first);

  std::string grouped;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in when the digits still to come are a multiple of three: "1234567" gets one at
    // i = 1 (6 left) and at i = 4 (3 left).
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  std::string shown = (negative ? "-" : "") + grouped + fraction;
  // The fallback is the input as it came, leading zeros included, and it is not cut: "-123456"
  // with size 7 returns 7 characters for a width of 6.
  if (shown.size() > width) shown = value;
  return shown.size() < width ? std::string(width - shown.size(), ' ') + shown : shown;
}
