// chart: a picture of one security's analysed days, as the reports see them.
#include <string>

#include "engine/price_history.h"
#include "engine/security_rating.h"
#include "platform/replaced_file.h"
#include "tools/zeldata/analysis_setup.h"
#include "tools/zeldata/chart_data.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/security_chart.h"
#include "tools/zeldata/security_fields.h"

namespace {

bool ends_with(const std::string& text, const char* lower_end) {
  std::string end = lower_end;
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

int run_chart(const Arguments& arguments, std::ostream&, std::ostream& err) {
  auto date = arguments.options.find("date");
  int16_t day = 0;
  if (date == arguments.options.end() || !iso_to_day(date->second, day)) {
    err << "zeldata chart: --date YYYY-MM-DD is required\n";
    return exit_usage;
  }
  auto output = arguments.options.find("o");
  ChartFormat format = ChartFormat::svg;
  if (output != arguments.options.end() && ends_with(output->second, ".png")) {
    format = ChartFormat::png;
  } else if (output == arguments.options.end() || !ends_with(output->second, ".svg")) {
    err << "zeldata chart: -o FILE.svg or -o FILE.png is required\n";
    return exit_usage;
  }
  const std::string& file = output->second;
  std::string error = replacement_problem(file);
  if (!error.empty()) {
    err << "zeldata chart: " << file << " " << error << "\n";
    return exit_failed;
  }
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata chart: " << error << "\n";
    return exit_failed;
  }
  if (!load_installation_holidays()) {
    err << "note: no SYSPARMS.IDX in the current folder; no holidays are left out\n";
  }
  analysis_date = day;
  const std::string symbol = stored_ticker(arguments.positional[1]);
  const SecurityRating rating = rate_ticker(symbol.c_str());
  if (rating.outcome != RatingOutcome::rated) {
    err << "zeldata chart: " << symbol << " does not load (" << rating.load_result
        << "): " << load_failure_text(rating.load_result) << "; no chart written\n";
    return exit_failed;
  }
  std::string picture;
  if (!draw_chart(chart_of_loaded_security(symbol, rating.name), format, picture, error) ||
      !replace_file(file, picture, 0666, error)) {
    err << "zeldata chart: " << file << ": " << error << "\n";
    return exit_failed;
  }
  return exit_done;
}

}  // namespace

const Command chart_command{
    "chart",
    "chart DIR SYMBOL --date YYYY-MM-DD -o FILE.svg|FILE.png",
    "Loads the price history of SYMBOL as the reports do for the analysis date\n"
    "(holidays from SYSPARMS.IDX in the current folder when there is one),\n"
    "computes the indicators, evaluates the rules on every day and draws the\n"
    "166 analysed days, 1200 x 800 pixels: high-low bars, the close and the\n"
    "fast, medium and slow averages; volume bars and the volume average; the\n"
    "RSI and the money flow index, each from the first day it has the history it\n"
    "needs (a change of the close; 11 days with a close); the months along the\n"
    "bottom. A triangle marks each day on which a rule other than the trend\n"
    "phase fired: green under the bar for a rule that speaks for a rise, red\n"
    "over it for a fall.\n"
    "In the SVG each mark's title gives the date, the day's ER and those rules.\n"
    "-o FILE  the picture, SVG or PNG by its ending; it is replaced whole, and\n"
    "         nothing is written when the security does not load.\n",
    {"date", "o"},
    {},
    2,
    run_chart};
