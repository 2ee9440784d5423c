// chart: a picture of one security's analysed days, as the reports see them.
#include <string>

#include "engine/price_history.h"
#include "engine/security_rating.h"
#include "lib/shown_text.h"
#include "platform/replaced_file.h"
#include "tools/zeldata/analysis_setup.h"
#include "tools/zeldata/chart_data.h"
#include "tools/zeldata/commands.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/security_date.h"
#include "tools/zeldata/security_chart.h"
#include "tools/zeldata/volume_scales_file.h"
#include "tools/zeldata/security_fields.h"

namespace {

// Checks run from cheap to costly: options and output path first, then the data folder, the rating
// and the volume scale. The output is replaced only in the last step, so an earlier failure leaves
// an existing picture as it was. Bad options give exit_usage, and later failures give exit_failed.
int run_chart(const Arguments& arguments, std::ostream&, std::ostream& err) {
  // 0 stands for no --date given; it is tested again once the symbol is known.
  int16_t day = 0;
  if (!read_date_option("chart", arguments, day, err)) return exit_usage;
  auto output = arguments.options.find("o");
  ChartFormat format = ChartFormat::svg;
  // The end test comes first, so the iterator is read only when -o was given.
  if (output == arguments.options.end() || !format_of_file(output->second, format)) {
    err << "zeldata chart: -o FILE.svg or -o FILE.png is required\n";
    return exit_usage;
  }
  const std::string& file = output->second;
  // A FIFO is refused here as a usage error, while a character device passes and is written in
  // place.
  std::string error = special_file_problem(file);
  if (!error.empty()) {
    err << "zeldata chart: -o " << file << " " << error << "\n";
    return exit_usage;
  }
  error = replacement_problem(file);
  if (!error.empty()) {
    err << "zeldata chart: " << file << " " << error << "\n";
    return exit_failed;
  }
  if (!use_data_folder(arguments.positional[0], error)) {
    err << "zeldata chart: " << error << "\n";
    return exit_failed;
  }
  // Missing holidays are only noted, and the chart is still drawn with exit_done.
  if (!load_installation_holidays()) {
    err << "note: no SYSPARMS.IDX in the current folder; no holidays are left out\n";
  }
  const std::string symbol = stored_ticker(arguments.positional[1]);
  // A date from --date skips the lookup; otherwise the security's own last day is chosen, which
  // fails when its file cannot be opened.
  if (day == 0 && !choose_security_date("chart", symbol, day, err)) return exit_failed;
  // analysis_date is shared engine state that rate_ticker works from, so it must be set before the
  // call.
  analysis_date = day;
  const SecurityRating rating = rate_ticker(symbol.c_str());
  if (rating.outcome != RatingOutcome::rated) {
    err << "zeldata chart: " << shown_text(symbol) << " does not load (" << rating.load_result
        << "): " << load_failure_text(rating.load_result) << "; no chart written\n";
    return exit_failed;
  }
  uint64_t scale = 1;
  if (!shown_volume_scale(symbol, scale, error)) {
    err << "zeldata chart: " << error << "; no chart written\n";
    return exit_failed;
  }
  std::string picture;
  // chart_of_loaded_security is given no prices: it takes the days from what rate_ticker left
  // loaded, so no other security may be loaded in between. The || lets replace_file run only after
  // the whole picture was drawn, and either failure leaves its reason in error.
  if (!draw_chart(chart_of_loaded_security(symbol, rating.name, scale), format, picture, error) ||
      !replace_file(file, picture, 0666, error)) {
    err << "zeldata chart: " << file << ": " << error << "\n";
    return exit_failed;
  }
  return exit_done;
}

}  // namespace

// run_chart reads positional 0 and 1 without counting them, so the 2 below must stay in step with
// DIR and SYMBOL, and the option names with those it looks up.
const Command chart_command{
    "chart",
    "chart DIR SYMBOL [--date YYYY-MM-DD] -o FILE.svg|FILE.png",
    "Loads the price history of SYMBOL as the reports do for the analysis date\n"
    "(--date, else the security's last day, never after today)\n"
    "(holidays from SYSPARMS.IDX in the current folder when there is one),\n"
    "computes the indicators, evaluates the rules on every day and draws the\n"
    "166 analysed days, 1200 x 800 pixels: high-low bars, the close and the\n"
    "fast, medium and slow averages; volume bars and the volume average (in\n"
    "shares); the RSI and the money flow index, each from the first day it has\n"
    "the history it needs (a change of the close; 11 days with a close); the\n"
    "months along the bottom. A triangle marks each day on which a rule other\n"
    "than the trend phase fired: green under the bar for a rule that speaks for\n"
    "a rise, red over it for a fall. In the SVG each mark's title gives the\n"
    "date, the day's ER and those rules.\n"
    "-o FILE  the picture, SVG or PNG by its ending; it is replaced whole, and\n"
    "         nothing is written when the security does not load.\n",
    {"date", "o"},
    {},
    2,
    run_chart};
