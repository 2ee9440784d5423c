// demo: a synthetic market in a data folder.
#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/trading_days.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/demo_market.h"
#include "tools/zeldata/iso_date.h"

namespace {

template <class Number>
bool number_option(const Arguments& arguments, const char* name, Number low, Number high,
                   Number& value, std::ostream& err) {
  auto found = arguments.options.find(name);
  // An absent option counts as success and leaves `value` alone, so the default already in it
  // stands.
  if (found == arguments.options.end()) return true;
  const std::string& text = found->second;
  std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text has to be used up: "12x" stops at the "x" and is refused, as is a number too
  // large for the type. On a refusal `value` may already be overwritten, so the caller must not go
  // on with it.
  if (end.ec == std::errc() && end.ptr == text.data() + text.size() && value >= low && value <= high) {
    return true;
  }
  err << "zeldata demo: --" << name << " wants a whole number from " << low << " to " << high
      << ", not \"" << text << "\"\n";
  return false;
}

// The last weekday before today's date.
int16_t default_end() {
  // A weekday number of 5 or more is the weekend, so on a Monday this goes back three days to
  // Friday. Exchange holidays are not looked at here; trading_days leaves them out later.
  int day = today_day() - 1;
  while (weekday_of_day(day) >= 5) --day;
  return static_cast<int16_t>(day);
}

int run_demo(const Arguments& arguments, std::ostream&, std::ostream& err) {
  DemoSettings settings;
  // The seed names its type because 0 and UINT64_MAX would make the compiler deduce two different
  // ones. The first bad option ends the chain, so one message is printed.
  if (!number_option(arguments, "securities", 1, 99999, settings.securities, err) ||
      !number_option(arguments, "years", 1, 50, settings.years, err) ||
      !number_option<uint64_t>(arguments, "seed", 0, UINT64_MAX, settings.seed, err)) {
    return exit_usage;
  }
  settings.random_walk = arguments.flags.count("random-walk") != 0;
  auto end = arguments.options.find("end");
  // All options are checked before the folder is touched, so a usage error leaves nothing on disk.
  // Today itself is accepted as the end.
  if (end == arguments.options.end()) {
    settings.end_day = default_end();
  } else if (!iso_to_day(end->second, settings.end_day)) {
    err << "zeldata demo: --end wants a date YYYY-MM-DD, not \"" << end->second << "\"\n";
    return exit_usage;
  } else if (settings.end_day > today_day()) {
    err << "zeldata demo: --end " << end->second << " lies after today (" << day_to_iso(today_day())
        << "); a market's history ends on a day that has been\n";
    return exit_usage;
  }
  const std::string& folder = arguments.positional[0];
  std::error_code failure;
  // With an error_code, a folder that cannot be made raises no filesystem_error. The code is not
  // examined; use_data_folder decides whether the command goes on.
  std::filesystem::create_directories(folder, failure);
  std::string error;
  if (!use_data_folder(folder, error)) {
    err << "zeldata demo: " << error << "\n";
    return exit_failed;
  }
  // These names are looked up without a path, so the data folder must have been chosen first.
  // Either file alone is enough to refuse, which keeps an existing list from being mixed with
  // synthetic records.
  if (data_file_exists("SECLIST.DAT") || data_file_exists("SECLIST.IDX")) {
    err << "zeldata demo: " << folder << " already holds a security list; give an empty folder\n";
    return exit_failed;
  }
  if (!write_demo_market(settings, error)) {
    err << "zeldata demo: " << error << "\n";
    return exit_failed;
  }
  err << "wrote a synthetic " << (settings.random_walk ? "random-walk " : "") << "market of "
      << settings.securities << " securities into " << folder
      << ", trading up to " << day_to_iso(settings.end_day) << "\n";
  return exit_done;
}

}  // namespace

// The option names at the end must be spelled as run_demo looks them up, without dashes. The limit
// of 99999 in the help repeats the one given to number_option, and the defaults it quotes are
// those DemoSettings starts with, so they have to change together.
const Command demo_command{
    "demo", "demo DIR [--securities N] [--years Y] [--end YYYY-MM-DD] [--seed S] [--random-walk]",
    "Writes a deterministic synthetic market into DIR (made when missing; it must\n"
    "not hold a security list yet): a security list of stocks (type S and P),\n"
    "indexes (I), the groups DJ and SP, inactive records and a few short\n"
    "histories, and a price file per security. Trading follows the New York\n"
    "exchange calendar (no rows on its holidays); prices move in sixteenths.\n"
    "Trending, topping, basing, gapping and breaking-out securities and sharp\n"
    "pullbacks in strong trends make every rule fire somewhere and give every\n"
    "report entries, strong signals included. Every name says SYNTHETIC.\n"
    "--securities N  how many (default 60, at most 99999)\n"
    "--years Y       years of history up to the end (default 3)\n"
    "--end DATE      the last day, not after today (default the last weekday\n"
    "                before today; today is the clock's, ZEL_CLOCK when set)\n"
    "--seed S        another market of the same kind (default 1)\n"
    "--random-walk   prices that are random walks instead: no trends, no gaps,\n"
    "                nothing planted, so no rule can foretell them (for checking\n"
    "                that zeldata calibrate finds no edge where there is none)\n",
    {"securities", "years", "end", "seed"}, {"random-walk"}, 1, run_demo};
