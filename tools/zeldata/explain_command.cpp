// explain: the ratings of one security on an analysis date, as the reports
// compute them, with the rules that fired.
#include <cstdio>
#include <string>

#include "engine/price_history.h"
#include "engine/security_rating.h"
#include "lib/shown_text.h"
#include "lib/truncate.h"
#include "tools/zeldata/analysis_setup.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/cp437_text.h"
#include "tools/zeldata/csv_text.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/rule_meanings.h"
#include "tools/zeldata/security_date.h"
#include "tools/zeldata/security_fields.h"
#include "tools/zeldata/volume_scales_file.h"

namespace {

// A day offset d is slot d + first_slot of the price window, which starts with extra older days.
constexpr int first_slot = PriceWindow::first_offset_slot;
constexpr int16_t first_rated_day = 4;  // the rules read four day offsets back

int er(float rating) { return truncate_to_int16((rating + 0.005) * 100); }

// Writes one heading line for day offset d with its three ratings, then an indented line for each
// rule slot that fired. It reads the global window and indicators, so a security must have been
// rated before.
void write_rules(int16_t d, std::ostream& out) {
  float up = 0, neutral = 0, down = 0;
  RuleIds ids{};
  evaluate_rules(d, up, neutral, down, ids);
  char line[160];
  std::snprintf(line, sizeof line, "%s  offset %d  up %.4f  neutral %.4f  down %.4f\n",
                day_to_iso(price_window.day[d + first_slot]).c_str(), d, up, neutral, down);
  out << line;
  for (int slot = 0; slot < rule_count; ++slot) {
    // Identifier 0 means that nothing fired in this slot.
    if (ids[static_cast<size_t>(slot)] == 0) continue;
    int16_t id = ids[static_cast<size_t>(slot)];
    // The likelihood code is looked up for the day as well as the rule. The buffer bounds the
    // line, so a long meaning is cut instead of overrunning it.
    std::snprintf(line, sizeof line, "    slot %2d  %3d  %4d  %s\n", slot, id, likelihood_code(id, d),
                  rule_meaning(id));
    out << line;
  }
}

// The window's slots before the file's first day: zeros, not history.
int slots_before(int16_t first_day) {
  // Relies on the days ascending through the window with the zeros in front. A history that covers
  // the whole window gives 0.
  int slots = 0;
  while (slots < PriceWindow::slots && price_window.day[static_cast<size_t>(slots)] < first_day) ++slots;
  return slots;
}

// Gives an empty text when the file covers the whole window; both output forms test for that
// before printing the note.
std::string short_history_note(int16_t first_day) {
  int missing = slots_before(first_day);
  if (missing == 0) return "";
  return "short history: " + std::to_string(PriceWindow::slots - missing) + " of the " +
         std::to_string(PriceWindow::slots) + " trading days the indicators read lie in the file (from " +
         day_to_iso(first_day) + "); the averages start late and the ratings rest on less history";
}

// Expects the window and indicators of the security that `rating` was computed for to be loaded
// still, since the latest day and the rules come from there.
void write_summary(const std::string& symbol, const SecurityRating& rating, std::ostream& out) {
  out << symbol << "  " << cp437_to_utf8_text(rating.name) << "\n"
      << "analysis date " << day_to_iso(analysis_date) << ", latest trading day "
      << day_to_iso(price_window.day[PriceWindow::slots - 1]) << ", history "
      << day_to_iso(rating.first_day) << " to " << day_to_iso(rating.last_used_day) << "\n";
  std::string note = short_history_note(rating.first_day);
  if (!note.empty()) out << note << "\n";
  const float up = rating.upside_rating, down = rating.downside_rating;
  char line[160];
  std::snprintf(line, sizeof line,
                "upside rating %.4f (ER %d)  neutral rating %.4f  downside rating %.4f (ER %d)\n\n",
                up, er(up), rating.neutral_rating, down, er(down));
  out << line << "rules that fired, last ten days (slot, identifier, code, meaning):\n";
  // Ten offsets ending with the latest day, oldest first.
  for (int16_t d = latest_day_offset - 9; d <= latest_day_offset; ++d) write_rules(d, out);
}

// One column per series, in the order of the list; the phases are integers.
void write_series_values(const NamedSeries& series, int16_t d, std::ostream& out) {
  const size_t i = static_cast<size_t>(d);
  if (series.by_day) out << "," << float_text((indicators.*series.by_day)[i]);
  if (series.phase) out << "," << (indicators.*series.phase)[i];
  // Series kept by slot have the same leading older days as the price window, so the offset is
  // shifted here and not for the two kinds above.
  if (series.by_slot) out << "," << float_text((indicators.*series.by_slot)[i + first_slot]);
}

// Writes a header and one row for every day offset. The volume scale turns stored volumes into
// shares for the volume column alone; the indicator columns stay as computed from the stored
// volumes.
void write_csv(uint64_t volume_scale, std::ostream& out) {
  out << "offset,day,high,low,close,volume";
  for (const NamedSeries& series : indicator_series_list) out << "," << series.name;
  out << ",upside_rating,neutral_rating,downside_rating,rule_ids\n";
  for (int16_t d = 0; d < series_days; ++d) {
    size_t s = static_cast<size_t>(d + first_slot);
    // The volume is widened to 64 bits before it is multiplied, so the share count does not wrap
    // at the narrower type's limit.
    out << d << "," << price_window.day[s] << "," << float_text(price_window.high[s]) << ","
        << float_text(price_window.low[s]) << "," << float_text(price_window.close[s]) << ","
        << static_cast<uint64_t>(price_window.volume[s]) * volume_scale;
    for (const NamedSeries& series : indicator_series_list) write_series_values(series, d, out);
    // Four empty fields stand for the three ratings and the identifiers, so that early rows have
    // as many columns as the others.
    if (d < first_rated_day) {
      out << ",,,,\n";
      continue;
    }
    float up = 0, neutral = 0, down = 0;
    RuleIds ids{};
    evaluate_rules(d, up, neutral, down, ids);
    out << "," << float_text(up) << "," << float_text(neutral) << "," << float_text(down) << ",";
    // Semicolons keep the identifiers in one CSV field; slots that did not fire are written as 0,
    // so the position in the list is the slot number.
    for (int slot = 0; slot < rule_count; ++slot) out << (slot ? ";" : "") << ids[static_cast<size_t>(slot)];
    out << "\n";
  }
}

int run_explain(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  int16_t day = 0;
  // A bad date is a usage error and is refused before any folder is touched.
  if (!read_date_option("explain", arguments, day, err)) return exit_usage;
  std::string error;
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata explain: " << error << "\n";
    return exit_failed;
  }
  const std::string symbol = stored_ticker(arguments.positional[1]);
  // Settles the day before anything is rated: without --date it is the last day of the price file.
  if (!choose_security_date("explain", symbol, day, err)) return exit_failed;
  // Must come before the rating, because holidays decide which days count as trading days. A
  // missing parameters file is noted and the run goes on.
  if (!load_installation_holidays())
    err << "note: no SYSPARMS.IDX in the current folder; no holidays are left out\n";
  // The engine takes the date from this global, so it is set before rate_ticker.
  analysis_date = day;
  const SecurityRating rating = rate_ticker(symbol.c_str());
  if (rating.outcome != RatingOutcome::rated) {
    err << "zeldata explain: " << shown_text(symbol) << " does not load (" << rating.load_result
        << "): " << load_failure_text(rating.load_result) << "\n";
    return exit_failed;
  }
  // In CSV form the short history note goes to the error stream, so that the output holds nothing
  // but rows.
  if (arguments.flags.count("csv")) {
    std::string note = short_history_note(rating.first_day);
    if (!note.empty()) err << "note: " << note << "\n";
    uint64_t scale = 1;
    if (!shown_volume_scale(symbol, scale, error)) {
      err << "zeldata explain: " << error << "\n";
      return exit_failed;
    }
    write_csv(scale, out);
  } else {
    write_summary(symbol, rating, out);
  }
  return exit_done;
}

}  // namespace

// The count of two positional arguments matters: run_explain reads positional[0] and positional[1]
// without checking.
const Command explain_command{
    "explain", "explain DIR SYMBOL [--date YYYY-MM-DD] [--csv]",
    "Loads the price history of SYMBOL as the reports do for the analysis date\n"
    "(--date, or the last day of its price file, never after today; holidays from\n"
    "SYSPARMS.IDX in the current folder when there is one),\n"
    "computes the indicators and evaluates the rules. Prints the upside, neutral\n"
    "and downside ratings of the latest day and, for each of the last ten days,\n"
    "the rules that fired: slot, identifier, likelihood code and meaning. A date\n"
    "before the history is refused, one more than a week after it warned of; a\n"
    "window reaching before the history's first day is flagged (short history).\n"
    "--csv  instead one row per day offset 0 to 165: the window's day, prices and\n"
    "       volume (in shares), every indicator series (from the stored volumes),\n"
    "       the three ratings and the fifteen rule identifiers joined by ';'\n"
    "       (ratings and identifiers from offset 4 on).\n"
    "       Floats are written with the digits that read back the same value.\n",
    {"date"}, {"csv"}, 2, run_explain};
