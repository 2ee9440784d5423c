// calibrate: how often the ratings' stated direction came true, per rating
// band and rule, against the base rate (tools/zeldata/calibration.h).
#include <algorithm>
#include <charconv>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/price_file.h"
#include "engine/security.h"
#include "engine/security_rating.h"
#include "lib/dates.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "platform/replaced_file.h"
#include "tools/zeldata/analysis_setup.h"
#include "tools/zeldata/calibration_output.h"
#include "tools/zeldata/calibration_run.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/list_access.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/progress.h"
#include "tools/zeldata/reliability_chart.h"

namespace {

constexpr int most_horizon = 1000;
constexpr size_t most_horizons = 10;
constexpr int most_jobs = 1024;
constexpr double most_threshold = 1000;  // percent

// The command line's choices, checked.
struct Choices {
  // Tell a date the user gave from one that run_calibrate has to work out from the price files.
  bool from_given = false, to_given = false;
  CalibrationSettings settings;
  int jobs = 1;
  std::string chart;
  ChartFormat chart_format = ChartFormat::svg;
};

// The whole text must be the number: from_chars takes neither leading blanks nor a plus sign, and
// the pointer test refuses "5x". A number outside low..high has already been stored in `value`
// when this returns false, so callers give up on false.
bool whole_number(const std::string& text, int low, int high, int& value) {
  std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), value);
  return end.ec == std::errc() && end.ptr == text.data() + text.size() && value >= low &&
         value <= high;
}

// Gives the horizons sorted and without duplicates: "20,5,5" becomes 5, 20. The limit on their
// count is tested after the duplicates are gone.
bool parse_horizons(const std::string& text, std::vector<int>& horizons) {
  horizons.clear();
  std::stringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ',')) {
    int h = 0;
    if (!whole_number(part, 1, most_horizon, h)) return false;
    horizons.push_back(h);
  }
  // getline yields no empty part after a final comma, so "5," needs its own test, while "5,,20"
  // already failed in whole_number. The empty() test comes first because back() must not be called
  // on an empty string.
  if (horizons.empty() || text.back() == ',') return false;
  std::sort(horizons.begin(), horizons.end());
  horizons.erase(std::unique(horizons.begin(), horizons.end()), horizons.end());
  return horizons.size() <= most_horizons;
}

int processors() {
  // hardware_concurrency may return 0 when the count is not known; that means one job. The cap
  // keeps the default within the range --jobs accepts.
  const unsigned count = std::thread::hardware_concurrency();
  return count == 0 ? 1 : static_cast<int>(std::min<unsigned>(count, most_jobs));
}

// false, with a message, for a malformed command line.
bool parse_choices(const Arguments& arguments, Choices& choices, std::ostream& err) {
  CalibrationSettings& s = choices.settings;
  for (const char* name : {"from", "to"}) {
    auto found = arguments.options.find(name);
    if (found == arguments.options.end()) continue;
    int16_t& day = name[0] == 'f' ? s.from : s.to;
    if (!iso_to_day(found->second, day)) {
      err << "zeldata calibrate: --" << name << " wants a date YYYY-MM-DD, not \"" << found->second
          << "\"\n";
      return false;
    }
    (name[0] == 'f' ? choices.from_given : choices.to_given) = true;
  }
  // The order can be tested here only when both dates were given. With one missing, run_calibrate
  // tests it after filling in the other.
  if (choices.from_given && choices.to_given && s.from > s.to) {
    err << "zeldata calibrate: --from " << day_to_iso(s.from) << " lies after --to "
        << day_to_iso(s.to) << "\n";
    return false;
  }
  if (auto found = arguments.options.find("horizons");
      found != arguments.options.end() && !parse_horizons(found->second, s.horizons)) {
    err << "zeldata calibrate: --horizons wants up to " << most_horizons
        << " trading-day counts from 1 to " << most_horizon << " joined by commas, not \""
        << found->second << "\"\n";
    return false;
  }
  if (auto found = arguments.options.find("threshold"); found != arguments.options.end()) {
    const std::string& text = found->second;
    double percent = -1;
    std::from_chars_result end = std::from_chars(text.data(), text.data() + text.size(), percent);
    // Written as !(percent >= 0) so that "nan", which from_chars accepts, is refused along with
    // negative numbers; "inf" fails the upper limit.
    if (end.ec != std::errc() || end.ptr != text.data() + text.size() || !(percent >= 0) ||
        percent > most_threshold) {
      err << "zeldata calibrate: --threshold wants a percentage from 0 to " << most_threshold
          << ", not \"" << text << "\"\n";
      return false;
    }
    // From here on the threshold is a fraction like the returns it is compared with: 2.5 percent
    // becomes 0.025.
    s.threshold = percent / 100;
  }
  // The default goes in first; the option, when given, overwrites it.
  choices.jobs = processors();
  if (auto found = arguments.options.find("jobs");
      found != arguments.options.end() && !whole_number(found->second, 1, most_jobs, choices.jobs)) {
    err << "zeldata calibrate: --jobs wants a whole number from 1 to " << most_jobs << ", not \""
        << found->second << "\"\n";
    return false;
  }
  // An empty name stands for no chart, so "--chart=" acts as if the option were absent.
  choices.chart = option_or(arguments, "chart", "");
  if (!choices.chart.empty() && !format_of_file(choices.chart, choices.chart_format)) {
    err << "zeldata calibrate: --chart wants FILE.svg or FILE.png, not \"" << choices.chart
        << "\"\n";
    return false;
  }
  return true;
}

// The rated securities of the list in use, in list order, with their price
// files' host paths; false, with a message, when the list cannot be read.
bool rated_securities(std::vector<CalibrationSecurity>& securities, std::string& error) {
  if (!open_list(ListUse::read, error)) return false;
  char key[security_key_size] = "";
  SecurityRecord record{};
  // "F" starts the walk and "N" goes on from the key that the call before left in `key`, so the
  // loop body must not change it. A result of 0 or less ends the walk.
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record)) {
    if (is_rated(record)) {
      char name[price_file_name_size];
      // The path stays empty when no file name can be formed or it has no host path. The security
      // is kept all the same, and latest_last_day passes over it.
      CalibrationSecurity security{key, ""};
      if (price_file_name(data_file("").c_str(), key, name))
        security.path = host_path(name).value_or("");
      securities.push_back(std::move(security));
    }
    // Starts the next read from a blank record, so nothing of this security can linger in it.
    record = SecurityRecord{};
  }
  close_security_list();
  return true;
}

// The latest last day of the securities' price files, never after today;
// false when no header reads.
bool latest_last_day(const std::vector<CalibrationSecurity>& securities, int16_t& day) {
  // Marks whether `day` holds a header's date yet: the first header read sets it whatever the
  // caller had there. When none reads, `day` is left as it was.
  bool any = false;
  for (const CalibrationSecurity& security : securities) {
    PriceHeader header;
    std::string error;
    if (security.path.empty() ||
        read_price_header(security.path, header, error) != PriceFileRead::read)
      continue;
    if (!any || header.last_day > day) day = header.last_day;
    any = true;
  }
  // A file may carry a last day in the future; the default period still ends today at the latest.
  if (any) day = std::min(day, today_day());
  return any;
}

// The same month and day a year before (29 February: the 28th).
int16_t a_year_before(int16_t day) {
  int16_t year = 0, month = 0, day_of_month = 0;
  day_to_date(day, year, month, day_of_month);
  if (month == 2 && day_of_month == 29) day_of_month = 28;
  int16_t before = 0;
  // When the conversion refuses the date, the period starts at first_iso_day instead.
  return checked_date_to_day(year - 1, month, day_of_month, before) ? before : first_iso_day;
}

// Settles everything that can fail quickly before the long rating run, and holds the table back
// until the chart is in place. DIR must already be in positional[0]; its presence is not tested
// here.
int run_calibrate(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  Choices choices;
  if (!parse_choices(arguments, choices, err)) return exit_usage;
  const std::string& folder = arguments.positional[0];
  // Must come before the ratings, which depend on these holidays.
  if (!load_installation_holidays()) {
    err << "zeldata calibrate: no installation here: SYSPARMS.IDX is not in the current folder; "
           "run this in the folder of an installation (zel init DIR makes one)\n";
    return exit_failed;
  }
  std::string error;
  // Sets the folder for the list and price file calls that follow; none of them takes it as an
  // argument.
  if (!use_data_folder(folder, error)) {
    err << "zeldata calibrate: " << error << "\n";
    return exit_failed;
  }
  if (!has_security_list()) {
    err << "zeldata calibrate: no security list in " << folder << " (zeldata init makes one)\n";
    return exit_failed;
  }
  std::vector<CalibrationSecurity> securities;
  if (!rated_securities(securities, error)) {
    err << "zeldata calibrate: " << error << "\n";
    return exit_failed;
  }
  if (securities.empty()) {
    err << "zeldata calibrate: " << folder
        << " holds no rated securities (status A, type S or P); nothing to calibrate\n";
    return exit_failed;
  }
  CalibrationSettings& settings = choices.settings;
  // The end has to be settled before the start, because the default start is derived from it: an
  // end of 2024-06-14 gives a start of 2023-06-14.
  if (!choices.to_given && !latest_last_day(securities, settings.to)) {
    err << "zeldata calibrate: no price file of a rated security in " << folder << " reads\n";
    return exit_failed;
  }
  if (!choices.from_given) settings.from = a_year_before(settings.to);
  // Catches what parse_choices could not: a --from given alone that lies after the last day found
  // in the price files.
  if (settings.from > settings.to) {
    err << "zeldata calibrate: --from " << day_to_iso(settings.from) << " lies after the period's end "
        << day_to_iso(settings.to) << "\n";
    return exit_usage;
  }
  // Tested before the run, so that a chart that cannot be written is reported at once and not
  // after all the securities have been rated. The write itself can still fail later and is checked
  // again there.
  if (!choices.chart.empty()) {
    error = replacement_problem(choices.chart);
    if (!error.empty()) {
      err << "zeldata calibrate: " << choices.chart << " " << error << "; nothing written\n";
      return exit_failed;
    }
  }
  CalibrationRun run;
  {
    // The enclosing block ends the life of the progress line before the notes below go to the same
    // stream.
    Progress progress(err, arguments.terminal, Progress::Clock::now(), "calibrating");
    const int total = static_cast<int>(securities.size());
    run = run_calibration(securities, settings, choices.jobs,
                          [&](int done, const std::string& ticker) { progress.update(done, total, ticker); });
  }
  // Keeps a folder full of bad files from flooding the screen: with 13 unread, ten are named and
  // the last note says 3 more.
  constexpr size_t named_unread = 10;
  for (size_t i = 0; i < run.unread.size() && i < named_unread; ++i)
    err << "note: " << run.unread[i] << "; no events\n";
  if (run.unread.size() > named_unread)
    err << "note: and " << run.unread.size() - named_unread << " more price files that do not read\n";
  if (run.figures.events == 0) {
    err << "zeldata calibrate: no events from " << day_to_iso(settings.from) << " to "
        << day_to_iso(settings.to)
        << ": no rated security trades in the period with a full window of history; nothing "
           "written\n";
    return exit_failed;
  }
  // The table is built in memory and goes out only after the chart is written, so a failed chart
  // leaves the output empty, as the message says.
  std::ostringstream text;
  if (arguments.flags.count("csv"))
    write_calibration_csv(run.figures, text);
  else
    write_calibration_text(run.figures, text);
  if (!choices.chart.empty()) {
    std::string picture;
    // The picture is drawn completely before replace_file is called; if drawing fails, the ||
    // skips the replacement and an existing chart stays untouched.
    if (!draw_reliability_chart(run.figures, choices.chart_format, picture, error) ||
        !replace_file(choices.chart, picture, 0666, error)) {
      err << "zeldata calibrate: " << choices.chart << ": " << error << "; nothing written\n";
      return exit_failed;
    }
  }
  // The flush brings out a write error, such as a full disk, while it can still change the exit
  // code. By then the chart has already been replaced.
  out << text.str() << std::flush;
  if (!out) {
    err << "zeldata calibrate: the output could not be written\n";
    return exit_failed;
  }
  return exit_done;
}

}  // namespace

// The option names near the end are those parse_choices looks up, written without dashes. A new
// option needs its name there as well as in the help text, or parse_arguments calls it unknown.
const Command calibrate_command{
    "calibrate",
    "calibrate DIR [--from YYYY-MM-DD] [--to YYYY-MM-DD] [--horizons 5,20,60] "
    "[--threshold PCT] [--csv] [--chart FILE.svg|FILE.png] [--jobs N]",
    "Rates every rated security of DIR (status A, type S or P) on every trading\n"
    "day of the period as the reports would have rated it on that day, with the\n"
    "holidays of SYSPARMS.IDX in the current folder, follows its close over the\n"
    "next trading days and tells, per horizon, per rating band and per rule, how\n"
    "often the stated direction came true against the base rate (the share of\n"
    "all events that went that way): n, the stated and observed rates, the lift\n"
    "(observed - base), its 95 % interval clustered by day and by security, the\n"
    "mean return and a verdict (too few, beats base, worse than base, no edge),\n"
    "and the skill of both ratings (1 - Brier score / the base rate's). A day\n"
    "counts when the window for it is full (346 trading days of history).\n"
    "--from, --to    the period, both ends included (default: up to the latest\n"
    "                last day of the rated securities, never after today, from\n"
    "                the same day a year before)\n"
    "--horizons H,.. trading days ahead (default 5,20,60)\n"
    "--threshold PCT a move counts as up above +PCT %, as down below -PCT %\n"
    "                (default 0)\n"
    "--csv           one table: horizon,table,cell,n,days,stated,observed,base,\n"
    "                lift,low,high,mean_return,verdict (fractions)\n"
    "--chart FILE    a reliability diagram, SVG or PNG by the file's ending\n"
    "--jobs N        worker threads (default: the processors); the figures are\n"
    "                the same for any N\n"
    "Nothing is written when there are no events or the chart cannot be written.\n",
    {"from", "to", "horizons", "threshold", "chart", "jobs"},
    {"csv"},
    1,
    run_calibrate};
