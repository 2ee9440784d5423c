// The chart of one security, drawn with cairo as an SVG or a PNG picture of
// 1200 x 800 pixels. From the top:
//   - a title line: the symbol and name, the dates shown and the latest day's
//     expert ratings;
//   - the price panel: a high-low bar for every day, the close as a line,
//     the fast, medium and slow averages, and the marks of the rules that
//     fired (a green triangle under the bar of a day on which a rule spoke
//     for a rise, a red one over the bar where a rule spoke for a fall);
//   - the volume panel: a bar for every day and the volume average;
//   - the oscillator panel: the RSI and the money flow index on 0 to 100,
//     each from the first day it has its history (chart_data.h), with the
//     30 and 70 lines;
//   - the dates: a line and a label at the first trading day of each month.
// Each panel has a legend in its top left corner. Days without a positive
// close (before the history starts) show nothing. In the SVG each mark
// carries a title, shown when the pointer rests on it: the date, the day's
// expert ratings and the rules that fired in its direction.
#pragma once

#include <string>

#include "tools/zeldata/chart_canvas.h"
#include "tools/zeldata/chart_data.h"

constexpr int chart_width = 1200;
constexpr int chart_height = 800;

constexpr ChartColour close_colour{0.0, 0.30, 0.70};
constexpr ChartColour up_mark_colour{0.10, 0.60, 0.31};
constexpr ChartColour down_mark_colour{0.84, 0.19, 0.15};
constexpr ChartColour rsi_colour{0.34, 0.71, 0.91};
constexpr ChartColour money_flow_colour{0.55, 0.32, 0.04};

// Where the chart puts things, in pixels from the top left corner.
struct ChartLayout {
  double plot_left = 0, plot_right = 0;
  double price_top = 0, price_bottom = 0;  // the panel
  double price_low = 0, price_high = 0;    // the prices at its inner edges
  double volume_top = 0, volume_bottom = 0;
  double volume_high = 0;  // the volume at its inner top
  double oscillator_top = 0, oscillator_bottom = 0;

  double day_x(int day_offset) const;  // the middle of the day's bar
  double price_y(double price) const;
  double volume_y(double volume) const;
  double oscillator_y(double value) const;
};

ChartLayout chart_layout(const ChartData& chart);

// The picture's file: an SVG document or PNG bytes. false, with `error`,
// when the label font is missing or cairo failed.
[[nodiscard]] bool draw_chart(const ChartData& chart, ChartFormat format, std::string& picture,
                              std::string& error);
