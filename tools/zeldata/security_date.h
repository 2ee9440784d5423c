// The analysis date of the commands that look at one security (explain,
// chart): --date, else the security's own last day, never after today.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "tools/zeldata/arguments.h"

// The day of --date, or 0 when it is not given; false, with a message naming
// `command`, when it is not a date YYYY-MM-DD.
[[nodiscard]] bool read_date_option(const char* command, const Arguments& arguments, int16_t& day,
                                    std::ostream& err);

// `day` as read_date_option left it, or the last day of the price file of
// `symbol` (today when that lies after today); false, with a message naming
// `command`, when the file cannot be read or the date lies before it.
[[nodiscard]] bool choose_security_date(const char* command, const std::string& symbol,
                                        int16_t& day, std::ostream& err);
