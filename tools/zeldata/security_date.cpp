/*
 * Settles the day for which one security is analysed. read_date_option runs first and leaves the
 * parsed day, or 0 for none; choose_security_date takes that value, reads the header of the
 * security's price file and either fills in a day for 0 or holds the given one against the file's
 * first and last day.
 */
#include "tools/zeldata/security_date.h"

#include <algorithm>
#include <optional>

#include "engine/price_file.h"
#include "engine/trading_days.h"
#include "lib/shown_text.h"
#include "platform/dos_files.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/security_fields.h"

bool read_date_option(const char* command, const Arguments& arguments, int16_t& day,
                      std::ostream& err) {
  day = 0;
  auto date = arguments.options.find("date");
  if (date == arguments.options.end() || iso_to_day(date->second, day)) return true;
  err << "zeldata " << command << ": --date wants a date YYYY-MM-DD, not "
      << quoted_text(date->second) << "\n";
  return false;
}

bool choose_security_date(const char* command, const std::string& symbol, int16_t& day,
                          std::ostream& err) {
  char file_name[price_file_name_size];
  PriceHeader header;
  std::string error;
  if (!price_file_name(data_file("").c_str(), symbol.c_str(), file_name)) {
    err << "zeldata " << command << ": " << ticker_problem(symbol) << "\n";
    return false;
  }
  std::optional<std::string> path = host_path(file_name);
  PriceFileRead read = path ? read_price_header(*path, header, error) : PriceFileRead::missing;
  if (read != PriceFileRead::read) {
    // Also covers a file name that host_path could not turn into a path, where no reader has
    // filled error.
    if (read == PriceFileRead::missing) error = "cannot open " + shown_path(file_name);
    err << "zeldata " << command << ": " << error << "\n";
    return false;
  }
  if (day == 0) {
    // A file that runs past today, say to next Friday, gives today instead.
    day = std::min(header.last_day, today_day());
  } else if (day < header.first_day) {
    err << "zeldata " << command << ": --date " << day_to_iso(day) << " lies before the history of "
        << shown_text(symbol) << ", which starts " << day_to_iso(header.first_day) << "\n";
    return false;
  } else if (int after = weekday_index(day) - weekday_index(header.last_day); after > 5) {
    // From a last day on Friday, the Friday after is 5 weekdays on and passes silently; the Monday
    // after that is 6 and warns. The day is kept either way.
    err << "warning: --date " << day_to_iso(day) << " lies " << after
        << " weekdays after the last day of " << shown_text(symbol) << "'s history, "
        << day_to_iso(header.last_day) << "; the ratings are those of that day\n";
  }
  return true;
}
