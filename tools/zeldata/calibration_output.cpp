/*
 * Turns finished calibration figures into an aligned report or a CSV table. Both writers walk the
 * horizons in their stored order and only read the figures; the numbers are scaled or rounded
 * here, never recomputed. The report sends headings and rows through one printf format so that the
 * columns line up, while the CSV passes its fractions to double_text. In the table rows of both, a
 * figure stays blank when the cell has no events or no interval, so a blank is not mistaken for a
 * measured zero.
 */
#include "tools/zeldata/calibration_output.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "tools/zeldata/csv_text.h"
#include "tools/zeldata/iso_date.h"

namespace {

// A fraction as a percentage with one decimal; `sign` writes + before a
// positive one. A value that rounds to zero is written without a sign.
std::string percent(double fraction, bool sign = false) {
  double value = fraction * 100;
  // Done before the format is chosen: a fraction of -0.0004 is -0.04 %, which would print as
  // "-0.0". Set to 0 it prints "0.0", and the test below then leaves out the plus as well.
  if (std::fabs(value) < 0.05) value = 0;
  char text[32];
  std::snprintf(text, sizeof text, sign && value != 0 ? "%+.1f" : "%.1f", value);
  return text;
}

std::string three_decimals(double value) {
  // Half of the last printed digit is the limit; -0.0004 would otherwise come out as "-0.000".
  if (std::fabs(value) < 0.0005) value = 0;
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// The widths are minimums, so a longer label pushes its row to the right instead of being cut. All
// eight arguments are strings, which lets the headings use the same format as the figures.
constexpr const char* row_format = "  %-14s %8s %7s %8s %7s %15s %8s  %s\n";

void write_row(const std::string& label, const CalibrationCell& cell, std::ostream& out) {
  const bool any = cell.n > 0;
  const std::string interval =
      cell.has_interval ? "[" + percent(cell.low, true) + ", " + percent(cell.high, true) + "]" : "";
  char line[200];
  // The temporary strings behind these c_str() pointers live until the call ends, so the pointers
  // must not be kept beyond it.
  std::snprintf(line, sizeof line, row_format, label.c_str(), std::to_string(cell.n).c_str(),
                any ? percent(cell.stated).c_str() : "", any ? percent(cell.observed).c_str() : "",
                any ? percent(cell.lift, true).c_str() : "", interval.c_str(),
                any ? percent(cell.mean_return, true).c_str() : "", verdict_text(cell.verdict));
  out << line;
}

void write_heading(const char* title, std::ostream& out) {
  char line[200];
  std::snprintf(line, sizeof line, row_format, title, "n", "stated", "observed", "lift",
                "interval", "return", "verdict");
  out << line;
}

// Without a skill the word "none" takes its place; the two Brier scores are printed either way.
std::string skill_text(const RatingSkill& skill) {
  return (skill.has_skill ? three_decimals(skill.skill) : std::string("none")) + " (Brier " +
         three_decimals(skill.brier) + ", base rate's " + three_decimals(skill.base_brier) + ")";
}

void write_horizon(const CalibrationFigures& all, const HorizonFigures& h, std::ostream& out) {
  out << "horizon " << h.horizon << " trading day" << (h.horizon == 1 ? "" : "s") << ", "
      << day_to_iso(all.from) << " to " << day_to_iso(all.to) << ", threshold "
      << percent(all.threshold) << " %\n"
      << "events " << h.events << " with an outcome (" << all.events << " in the period), "
      << h.securities << " securities, " << h.days << " days\n"
      << "base rate up " << percent(h.base_up) << " %, down " << percent(h.base_down) << " %\n"
      << "skill upside " << skill_text(h.upside_skill) << ", downside "
      << skill_text(h.downside_skill) << "\n"
      << "(percentages; lift = observed - base rate, interval 95 %, clustered by day and "
         "security)\n\n";
  write_heading("upside band", out);
  for (const CalibrationCell& cell : h.upside) write_row(cell.name, cell, out);
  out << "\n";
  write_heading("downside band", out);
  for (const CalibrationCell& cell : h.downside) write_row(cell.name, cell, out);
  out << "\n";
  write_heading("rule", out);
  // One index serves both lists because they are paired, so they must stay equally long and in the
  // same order.
  for (size_t i = 0; i < h.rule_up.size(); ++i) {
    write_row(h.rule_up[i].name + " up", h.rule_up[i], out);
    write_row(h.rule_down[i].name + " down", h.rule_down[i], out);
  }
}

std::string optional_text(bool given, double value) { return given ? double_text(value) : ""; }

void write_csv_row(int horizon, const char* table, const CalibrationCell& cell, double base,
                   std::ostream& out) {
  const bool any = cell.n > 0;
  // The order must match the header line in write_calibration_csv. Nothing is quoted, so a comma
  // in a cell name would shift the columns.
  out << horizon << "," << table << "," << cell.name << "," << cell.n << "," << cell.days << ","
      << optional_text(any, cell.stated) << "," << optional_text(any, cell.observed) << ","
      << double_text(base) << "," << optional_text(any, cell.lift) << ","
      << optional_text(cell.has_interval, cell.low) << ","
      << optional_text(cell.has_interval, cell.high) << ","
      << optional_text(any, cell.mean_return) << "," << verdict_text(cell.verdict) << "\n";
}

void write_skill_row(const HorizonFigures& h, const char* side, const RatingSkill& skill,
                     std::ostream& out) {
  const bool any = h.events > 0;
  // Empty fields keep the row at 13: the double comma skips observed, and the last four commas
  // open low, high, mean_return and verdict.
  out << h.horizon << ",skill," << side << "," << h.events << "," << h.days << ","
      << optional_text(any, skill.brier) << ",," << optional_text(any, skill.base_brier) << ","
      << optional_text(skill.has_skill, skill.skill) << ",,,,\n";
}

}  // namespace

void write_calibration_text(const CalibrationFigures& figures, std::ostream& out) {
  out << "calibration of " << figures.rated_securities << " rated securities ("
      << figures.securities_with_events << " with events), " << figures.events << " events on "
      << figures.days << " days from " << day_to_iso(figures.from) << " to "
      << day_to_iso(figures.to) << "\n";
  for (const HorizonFigures& h : figures.horizons) {
    out << "\n";
    write_horizon(figures, h, out);
  }
}

void write_calibration_csv(const CalibrationFigures& figures, std::ostream& out) {
  out << "horizon,table,cell,n,days,stated,observed,base,lift,low,high,mean_return,verdict\n";
  for (const HorizonFigures& h : figures.horizons) {
    for (const CalibrationCell& cell : h.upside) write_csv_row(h.horizon, "upside", cell, h.base_up, out);
    for (const CalibrationCell& cell : h.downside)
      write_csv_row(h.horizon, "downside", cell, h.base_down, out);
    for (size_t i = 0; i < h.rule_up.size(); ++i) {
      write_csv_row(h.horizon, "rule_up", h.rule_up[i], h.base_up, out);
      write_csv_row(h.horizon, "rule_down", h.rule_down[i], h.base_down, out);
    }
    write_skill_row(h, "upside", h.upside_skill, out);
    write_skill_row(h, "downside", h.downside_skill, out);
  }
}
