/*
 * Lays out and paints the diagram on a cairo context that draw_picture supplies. draw writes the
 * title and legend and works out one panel size for all horizons, then panel fills each square
 * from back to front: grid and frame, base lines, points. Panel holds the one mapping from rates
 * to pixels, which the grid, lines and points share, so they stay aligned.
 */
#include "tools/zeldata/reliability_chart.h"

#include <algorithm>
#include <cstdio>

#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/security_chart.h"

namespace {

constexpr double margin = 60, gap = 50;
constexpr double panel_top = 100, title_baseline = 30;
// 540 - 100 - 50 = 390 pixels, the limit the height sets on a square panel.
constexpr double largest_panel = reliability_height - panel_top - 50;  // room for the axis labels
constexpr double title_size = 15, label_size = 11, count_size = 9;
constexpr double point_radius = 4;
constexpr ChartColour diagonal_colour{0.55, 0.55, 0.55};

// Maps rates from 0 to 1 onto the square. Cairo's y grows downwards, so y() subtracts: with top
// 100 and size 390, a rate of 0.8 lies at 490 - 312 = 178. Rates outside the range are clamped to
// the edge, so nothing plotted by rate leaves the panel.
struct Panel {
  double left, top, size;
  double x(double rate) const { return left + std::clamp(rate, 0.0, 1.0) * size; }
  double y(double rate) const { return top + size - std::clamp(rate, 0.0, 1.0) * size; }
};

std::string percent_label(double rate) {
  char text[16];
  // Rounding to whole percent hides the binary error of tenths such as 0.6.
  std::snprintf(text, sizeof text, "%.0f", rate * 100);
  return text;
}

void frame(cairo_t* cr, const Panel& p) {
  // Counting in integers reaches exactly 1.0 at k = 10, which adding 0.1 repeatedly would not
  // guarantee.
  for (int k = 0; k <= 10; ++k) {
    const double rate = k / 10.0;
    line(cr, p.x(rate), p.top, p.x(rate), p.top + p.size, grid_colour, 1);
    line(cr, p.left, p.y(rate), p.left + p.size, p.y(rate), grid_colour, 1);
    if (k % 2 == 0) {
      text_at(cr, p.x(rate), p.top + p.size + 16, percent_label(rate), label_size, Align::centre);
      text_at(cr, p.left - 6, p.y(rate) + 4, percent_label(rate), label_size, Align::right);
    }
  }
  set_colour(cr, frame_colour);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, p.left, p.top, p.size, p.size);
  cairo_stroke(cr);
  line(cr, p.x(0), p.y(0), p.x(1), p.y(1), diagonal_colour, 1);
}

void base_line(cairo_t* cr, const Panel& p, double base, const ChartColour& colour) {
  const double dash[] = {5, 4};
  cairo_set_dash(cr, dash, 2, 0);
  line(cr, p.left, p.y(base), p.left + p.size, p.y(base), colour, 1);
  // The dash pattern is state of the context; without this reset the lines drawn later would be
  // dashed as well.
  cairo_set_dash(cr, nullptr, 0, 0);
}

void points(cairo_t* cr, const Panel& p, const std::vector<CalibrationCell>& bands, double base,
            const ChartColour& colour) {
  for (const CalibrationCell& band : bands) {
    // A band without events has no observed rate to plot.
    if (band.n == 0) continue;
    const double x = p.x(band.stated), y = p.y(band.observed);
    // low and high are offsets from the base rate, not rates: with a base of 0.40, low 0.05 and
    // high 0.15 the bar runs from 0.45 to 0.55.
    if (band.has_interval)
      line(cr, x, p.y(base + band.low), x, p.y(base + band.high), colour, 1.5);
    set_colour(cr, colour);
    cairo_arc(cr, x, y, point_radius, 0, 6.2831853);
    cairo_fill(cr);
    text_at(cr, x, y + point_radius + 11, std::to_string(band.n), count_size, Align::centre, colour);
  }
}

void panel(cairo_t* cr, const Panel& p, const HorizonFigures& h) {
  frame(cr, p);
  base_line(cr, p, h.base_up, up_mark_colour);
  base_line(cr, p, h.base_down, down_mark_colour);
  points(cr, p, h.upside, h.base_up, up_mark_colour);
  points(cr, p, h.downside, h.base_down, down_mark_colour);
  text_at(cr, p.left - 6, p.top - 8, "observed, %", label_size, Align::left);
  text_at(cr, p.left + p.size / 2, p.top - 26,
          "horizon " + std::to_string(h.horizon) + " trading days, " + std::to_string(h.events) +
              " events",
          label_size + 1, Align::centre);
  text_at(cr, p.left + p.size / 2, p.top + p.size + 34, "stated rating, %", label_size, Align::centre);
}

void draw(cairo_t* cr, const CalibrationFigures& figures) {
  set_colour(cr, white);
  cairo_paint(cr);
  text_at(cr, margin, title_baseline,
          "Reliability of the expert ratings, " + day_to_iso(figures.from) + " to " +
              day_to_iso(figures.to) + ": observed rate against stated rating",
          title_size, Align::left);
  // text_at returns an x position, from which the second legend text starts 16 pixels further on.
  const double x = text_at(cr, margin, title_baseline + 20, "upside bands (share up)", label_size,
                           Align::left, up_mark_colour);
  text_at(cr, x + 16, title_baseline + 20,
          "downside bands (share down); dashed: base rates; grey: perfect calibration; bars: 95 %",
          label_size, Align::left, down_mark_colour);
  // At least 1, so that with no horizons count - 1 does not wrap around and the division below is
  // not by zero.
  const size_t count = std::max<size_t>(figures.horizons.size(), 1);
  // The width left after margins and gaps is shared equally: three horizons get (1200 - 120 - 100)
  // / 3, about 327 pixels each; two would get 515 and are held to 390.
  const double size = std::min(
      largest_panel, (reliability_width - 2 * margin - gap * static_cast<double>(count - 1)) / count);
  for (size_t i = 0; i < figures.horizons.size(); ++i) {
    const Panel p{margin + static_cast<double>(i) * (size + gap), panel_top, size};
    panel(cr, p, figures.horizons[i]);
  }
}

}  // namespace

bool draw_reliability_chart(const CalibrationFigures& figures, ChartFormat format,
                            std::string& picture, std::string& error) {
  return draw_picture(
      format, reliability_width, reliability_height, [&](cairo_t* cr) { draw(cr, figures); },
      picture, error);
}
