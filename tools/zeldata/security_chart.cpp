/*
 * Turns the chart data of one security into a finished picture. draw_chart passes draw to
 * draw_picture as a callback; draw works out one ChartLayout and gives it to the date lines and
 * the three panels, so days, prices and volumes reach their pixels through the same scales. Later
 * strokes cover earlier ones, which makes the order of the calls part of the result. While the
 * price panel draws its triangles it also records them as marks, and once the drawing is done
 * draw_chart adds their titles to the SVG text; for a PNG the marks are dropped.
 */
#include "tools/zeldata/security_chart.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "lib/dates.h"
#include "lib/truncate.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/rule_meanings.h"

namespace {

// The panels, from the top.
constexpr double left_edge = 76, right_edge = chart_width - 24;
constexpr double title_baseline = 27;
constexpr double price_panel_top = 40, price_panel_bottom = 452;
constexpr double volume_panel_top = 466, volume_panel_bottom = 586;
constexpr double oscillator_panel_top = 600, oscillator_panel_bottom = 750;
constexpr double date_baseline = 769;
constexpr double legend_room = 22;  // the inner top of a panel, for its legend
constexpr double mark_room = 18;    // above and below the bars, for the marks
constexpr double edge_room = 6;

constexpr double title_size = 15, label_size = 11;
// A mark reaches 4 + 10 = 14 pixels beyond its bar, which fits into the 18 of mark_room, so even a
// mark at the highest or lowest price stays inside the panel and below the legend. Change these
// sizes together.
constexpr double mark_gap = 4, mark_height = 10, mark_half_width = 5;

constexpr ChartColour bar_colour{0.62, 0.62, 0.62};
constexpr ChartColour fast_colour{0.90, 0.62, 0.0};
constexpr ChartColour medium_colour{0.0, 0.62, 0.45};
constexpr ChartColour slow_colour{0.80, 0.47, 0.65};
constexpr ChartColour volume_colour{0.62, 0.72, 0.85};
constexpr ChartColour volume_average_colour{0.84, 0.37, 0.0};

// The scales in chart_layout and the drawing use the same test, so a day that is left out does not
// stretch a scale either.
bool shown(const ChartDay& day) { return day.close > 0; }

int er(float rating) { return truncate_to_int16((rating + 0.005) * 100); }

// A triangle pointing up (its tip at `tip`, the base below) or down.
void triangle(cairo_t* cr, double x, double tip, bool up, const ChartColour& colour) {
  // Pixel y grows downwards, so the base of a triangle that points up has the larger y.
  double base = up ? tip + mark_height : tip - mark_height;
  set_colour(cr, colour);
  cairo_move_to(cr, x, tip);
  cairo_line_to(cr, x + mark_half_width, base);
  cairo_line_to(cr, x - mark_half_width, base);
  cairo_close_path(cr);
  cairo_fill(cr);
}

// A series through the shown days from day offset `from` on; a day not
// shown breaks it.
template <typename ValueOf>
void series_line(cairo_t* cr, const ChartData& chart, const ChartLayout& layout, ValueOf value_of,
                 double (ChartLayout::*y_of)(double) const, const ChartColour& colour,
                 double width, int from = 0) {
  set_colour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  bool drawing = false;
  for (int d = from; d < series_days; ++d) {
    const ChartDay& day = chart.days[static_cast<size_t>(d)];
    if (!shown(day)) {
      drawing = false;
      continue;
    }
    // `y_of` is a member of ChartLayout picked by the caller, which lets one routine serve the
    // price, volume and 0 to 100 scales.
    double x = layout.day_x(d), y = (layout.*y_of)(value_of(day));
    if (drawing)
      cairo_line_to(cr, x, y);
    else
      cairo_move_to(cr, x, y);
    // The first shown day after a gap only moves the pen, so no line bridges the gap. A shown day
    // between two gaps adds no line at all.
    drawing = true;
  }
  cairo_stroke(cr);
}

enum class Sample { line, dashed, bar, up_mark, down_mark };

struct LegendItem {
  const char* label;
  ChartColour colour;
  Sample sample;
};

void legend(cairo_t* cr, double top, const std::vector<LegendItem>& items) {
  double x = left_edge + 8, y = top + 15;
  for (const LegendItem& item : items) {
    switch (item.sample) {
      case Sample::line:
        line(cr, x, y - 4, x + 18, y - 4, item.colour, 2);
        break;
      case Sample::dashed: {
        const double dash[] = {4, 3};
        cairo_set_dash(cr, dash, 2, 0);
        line(cr, x, y - 4, x + 18, y - 4, item.colour, 1);
        cairo_set_dash(cr, nullptr, 0, 0);
        break;
      }
      case Sample::bar:
        set_colour(cr, item.colour);
        cairo_rectangle(cr, x + 5, y - 10, 8, 10);
        cairo_fill(cr);
        break;
      case Sample::up_mark:
        triangle(cr, x + 9, y - 10, true, item.colour);
        break;
      case Sample::down_mark:
        triangle(cr, x + 9, y, false, item.colour);
        break;
    }
    // The result of text_at carries the right end of the label on, so the next item starts 16
    // pixels after it, however wide the label is.
    x = text_at(cr, x + 23, y, item.label, label_size, Align::left) + 16;
  }
}

// A step of 1, 2 or 5 times a power of ten that cuts `range` into at most
// `most` parts.
double tick_step(double range, int most) {
  // The power of ten at or below one part, which the factors then enlarge. For a range of 37 and
  // at most 8 parts, 37 / 8 = 4.6 gives 1; factors 1 and 2 leave 37 and 18.5 parts, factor 5
  // leaves 7.4, so the step is 5. `range` must be above 0 for the logarithm.
  double step = std::pow(10.0, std::floor(std::log10(range / most)));
  for (double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (range / (step * factor) <= most) return step * factor;
  }
  return step * 10;
}

std::string price_label(double value, double step) {
  char text[32];
  // The step decides, not the value, so the labels of one axis share their decimals: a step of 5
  // gives "45", 0.5 gives "45.5" and 0.05 gives "45.05".
  int decimals = step >= 1 ? 0 : step >= 0.1 ? 1 : 2;
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string volume_label(double value) {
  char text[32];
  // %g drops trailing zeros, so 2500000 becomes "2.5M" and 500000 becomes "500K".
  if (value >= 1e6)
    std::snprintf(text, sizeof text, "%gM", value / 1e6);
  else if (value >= 1e3)
    std::snprintf(text, sizeof text, "%gK", value / 1e3);
  else
    std::snprintf(text, sizeof text, "%g", value);
  return text;
}

void panel_frame(cairo_t* cr, double top, double bottom) {
  set_colour(cr, frame_colour);
  cairo_set_line_width(cr, 1);
  // A line one pixel wide is centred on its path, so the half pixel makes it fill one row of
  // pixels instead of half covering two. The width and height lose 1 to keep the far edges inside
  // the panel.
  cairo_rectangle(cr, left_edge + 0.5, top + 0.5, right_edge - left_edge - 1, bottom - top - 1);
  cairo_stroke(cr);
}

// A grid line and a label on the left for each value.
template <typename LabelOf>
void value_grid(cairo_t* cr, const std::vector<double>& values,
                double (*y_of)(const ChartLayout&, double), const ChartLayout& layout,
                LabelOf label_of) {
  for (double value : values) {
    // Rounded first, then moved by half a pixel, for a sharp line: 123.4 becomes 123.5.
    double y = std::round(y_of(layout, value)) + 0.5;
    line(cr, left_edge, y, right_edge, y, grid_colour, 1);
    text_at(cr, left_edge - 6, y + 4, label_of(value), label_size, Align::right);
  }
}

std::vector<double> ticks(double low, double high, int most) {
  std::vector<double> values;
  // Keeps a range of zero away from the logarithm in tick_step; written as a negation, it turns
  // away NaN as well.
  if (!(high > low)) return values;
  double step = tick_step(high - low, most);
  // Starts at the first multiple of the step not below `low`: from 43 to 80 with step 5, the ticks
  // run from 45 to 80. The tiny slack keeps a tick that falls on `high` when repeated adding has
  // overshot it slightly.
  for (double v = std::ceil(low / step) * step; v <= high + step * 1e-9; v += step) {
    // A sum that should be 0 can end up as a tiny remainder or as minus zero; both become a plain
    // 0, so the label has no stray sign.
    values.push_back(std::abs(v) < step * 1e-9 ? 0 : v);
  }
  return values;
}

// What the SVG tells of a mark when the pointer rests on it.
struct Mark {
  // The point of the triangle in picture pixels; mark_titles builds the hover box from it with the
  // same mark sizes.
  double x, tip;
  bool up;
  std::string title;
};

std::string mark_title(const ChartDay& day, bool up) {
  char line[96];
  std::snprintf(line, sizeof line, "%s  ER up %d, neutral %d, down %d", day_to_iso(day.day).c_str(),
                er(day.upside_rating), er(day.neutral_rating), er(day.downside_rating));
  std::string title = line;
  // Only rules of the mark's own direction are listed, so a day with both marks gets two titles
  // that share their first line.
  title += up ? "\nrules for a rise:" : "\nrules for a fall:";
  for (int16_t id : up ? day.up_rules : day.down_rules) {
    title += "\n" + std::to_string(id) + " " + rule_meaning(id);
  }
  return title;
}

void price_panel(cairo_t* cr, const ChartData& chart, const ChartLayout& layout,
                 std::vector<Mark>& marks) {
  std::vector<double> values = ticks(layout.price_low, layout.price_high, 8);
  // The spacing is read back from the ticks to choose the decimals of the labels; the size check
  // guards the access to the second tick.
  double step = values.size() > 1 ? values[1] - values[0] : 1;
  value_grid(
      cr, values, [](const ChartLayout& l, double v) { return l.price_y(v); }, layout,
      [step](double v) { return price_label(v, step); });
  // Three tenths of a day's width, but at least one pixel so that the bars remain visible when
  // days are narrow.
  const double bar_width = std::max(1.0, (layout.day_x(1) - layout.day_x(0)) * 0.3);
  for (int d = 0; d < series_days; ++d) {
    const ChartDay& day = chart.days[static_cast<size_t>(d)];
    // A day with a close but no high or low gets no bar, yet still counts in the lines below.
    if (!shown(day) || day.high <= 0 || day.low <= 0) continue;
    line(cr, layout.day_x(d), layout.price_y(day.low), layout.day_x(d), layout.price_y(day.high),
         bar_colour, bar_width);
  }
  // The averages go from slow to fast and the close comes last, so the close lies on top where
  // lines cross.
  series_line(
      cr, chart, layout, [](const ChartDay& day) { return day.slow_average; },
      &ChartLayout::price_y, slow_colour, 1.5);
  series_line(
      cr, chart, layout, [](const ChartDay& day) { return day.medium_average; },
      &ChartLayout::price_y, medium_colour, 1.5);
  series_line(
      cr, chart, layout, [](const ChartDay& day) { return day.fast_average; },
      &ChartLayout::price_y, fast_colour, 1.5);
  series_line(
      cr, chart, layout, [](const ChartDay& day) { return day.close; }, &ChartLayout::price_y,
      close_colour, 2);
  // A second pass over the days, so that the marks lie above every bar and line.
  for (int d = 0; d < series_days; ++d) {
    const ChartDay& day = chart.days[static_cast<size_t>(d)];
    if (!shown(day)) continue;
    double x = layout.day_x(d);
    if (!day.up_rules.empty()) {
      // A low of 0 means there is none, and the close takes its place; price_y(0) would put the
      // mark at the price of nothing instead of beside the day.
      double tip = layout.price_y(day.low > 0 ? day.low : day.close) + mark_gap;
      triangle(cr, x, tip, true, up_mark_colour);
      marks.push_back({x, tip, true, mark_title(day, true)});
    }
    if (!day.down_rules.empty()) {
      // The larger of the two covers a missing high in the same way.
      double tip = layout.price_y(std::max(day.high, day.close)) - mark_gap;
      triangle(cr, x, tip, false, down_mark_colour);
      marks.push_back({x, tip, false, mark_title(day, false)});
    }
  }
  legend(cr, price_panel_top,
         {{"high-low", bar_colour, Sample::bar},
          {"close", close_colour, Sample::line},
          {"fast average", fast_colour, Sample::line},
          {"medium average", medium_colour, Sample::line},
          {"slow average", slow_colour, Sample::line},
          {"rule for a rise", up_mark_colour, Sample::up_mark},
          {"rule for a fall", down_mark_colour, Sample::down_mark}});
  panel_frame(cr, price_panel_top, price_panel_bottom);
}

void volume_panel(cairo_t* cr, const ChartData& chart, const ChartLayout& layout) {
  value_grid(
      cr, ticks(0, layout.volume_high, 3),
      [](const ChartLayout& l, double v) { return l.volume_y(v); }, layout, volume_label);
  const double bar_width = (layout.day_x(1) - layout.day_x(0)) * 0.7;
  set_colour(cr, volume_colour);
  for (int d = 0; d < series_days; ++d) {
    const ChartDay& day = chart.days[static_cast<size_t>(d)];
    if (!shown(day) || day.volume <= 0) continue;
    double top = layout.volume_y(day.volume);
    // The bars gather in one path that is filled once after the loop, before the average is drawn
    // over them.
    cairo_rectangle(cr, layout.day_x(d) - bar_width / 2, top, bar_width, volume_panel_bottom - top);
  }
  cairo_fill(cr);
  series_line(
      cr, chart, layout, [](const ChartDay& day) { return day.volume_average; },
      &ChartLayout::volume_y, volume_average_colour, 1.5);
  legend(cr, volume_panel_top,
         {{"volume", volume_colour, Sample::bar},
          {"volume average", volume_average_colour, Sample::line}});
  panel_frame(cr, volume_panel_top, volume_panel_bottom);
}

void oscillator_panel(cairo_t* cr, const ChartData& chart, const ChartLayout& layout) {
  value_grid(
      cr, {0, 30, 70, 100}, [](const ChartLayout& l, double v) { return l.oscillator_y(v); },
      layout, [](double v) { return price_label(v, 1); });
  const double dash[] = {4, 3};
  cairo_set_dash(cr, dash, 2, 0);
  for (double level : {30.0, 70.0}) {
    // The same rounding as in value_grid lays the dashes exactly on the grid lines already drawn
    // at 30 and 70.
    double y = std::round(layout.oscillator_y(level)) + 0.5;
    line(cr, left_edge, y, right_edge, y, frame_colour, 1);
  }
  // The dash belongs to the cairo context and stays until it is cleared; the two curves that
  // follow set none of their own and would come out dashed.
  cairo_set_dash(cr, nullptr, 0, 0);
  series_line(
      cr, chart, layout, [](const ChartDay& day) { return day.money_flow_index; },
      &ChartLayout::oscillator_y, money_flow_colour, 1.5, chart.money_flow_from);
  series_line(
      cr, chart, layout, [](const ChartDay& day) { return day.rsi; }, &ChartLayout::oscillator_y,
      rsi_colour, 1.5, chart.rsi_from);
  legend(cr, oscillator_panel_top,
         {{"RSI", rsi_colour, Sample::line},
          {"money flow index", money_flow_colour, Sample::line},
          {"30 and 70", frame_colour, Sample::dashed}});
  panel_frame(cr, oscillator_panel_top, oscillator_panel_bottom);
}

// "Mar 1990" for a day in March 1990.
std::string month_label(int16_t day) {
  int16_t year, month, day_of_month;
  day_to_date(day, year, month, day_of_month);
  char text[32] = "";
  format_date(text, year, month, 1, 7);  // "Mar 1, 1990"
  std::string label = text;
  // Only the text before the first blank, "Mar", is taken from the formatted date; the year is
  // added from the number.
  return label.substr(0, label.find(' ')) + " " + std::to_string(year);
}

// A line through the panels and a label at each month's first trading day.
void dates(cairo_t* cr, const ChartData& chart, const ChartLayout& layout) {
  // Far to the left of the picture, so the first label finds room.
  double last_label_end = -1e9;
  // Each day is compared with the one before it, so the loop starts at 1 and the first day of the
  // chart gets no month line.
  for (int d = 1; d < series_days; ++d) {
    int16_t year, month, previous_month, unused;
    day_to_date(chart.days[static_cast<size_t>(d)].day, year, month, unused);
    day_to_date(chart.days[static_cast<size_t>(d - 1)].day, year, previous_month, unused);
    if (month == previous_month) continue;
    // Half a day's width left of the bar's middle: the line falls between the last day of the old
    // month and the first of the new one.
    double x = std::round(layout.day_x(d) - (layout.day_x(1) - layout.day_x(0)) / 2) + 0.5;
    for (auto [top, bottom] : {std::pair{price_panel_top, price_panel_bottom},
                               std::pair{volume_panel_top, volume_panel_bottom},
                               std::pair{oscillator_panel_top, oscillator_panel_bottom}}) {
      // Starts below the legend's strip, so the line does not run through its text.
      line(cr, x, top + legend_room, x, bottom, grid_colour, 1);
    }
    line(cr, x, oscillator_panel_bottom, x, oscillator_panel_bottom + 5, frame_colour, 1);
    std::string label = month_label(chart.days[static_cast<size_t>(d)].day);
    // The label's left end is taken to be 30 pixels before `x`. If it would touch the last label
    // written, only the label is left out; the line stays.
    if (x - 30 > last_label_end)
      last_label_end = text_at(cr, x, date_baseline, label, label_size, Align::centre);
  }
}

void title(cairo_t* cr, const ChartData& chart) {
  text_at(cr, left_edge, title_baseline, chart.symbol + "  " + chart.name, title_size, Align::left);
  const ChartDay& first = chart.days.front();
  const ChartDay& latest = chart.days.back();
  char text[128];
  std::snprintf(text, sizeof text, "%s to %s   ER up %d, down %d on the latest day",
                day_to_iso(first.day).c_str(), day_to_iso(latest.day).c_str(),
                er(latest.upside_rating), er(latest.downside_rating));
  text_at(cr, right_edge, title_baseline, text, label_size + 1, Align::right);
}

void draw(cairo_t* cr, const ChartData& chart, std::vector<Mark>& marks) {
  const ChartLayout layout = chart_layout(chart);
  set_colour(cr, white);
  // Paints the whole surface, so it has to come before everything else.
  cairo_paint(cr);
  dates(cr, chart, layout);
  price_panel(cr, chart, layout, marks);
  volume_panel(cr, chart, layout);
  oscillator_panel(cr, chart, layout);
  title(cr, chart);
}

std::string xml_text(const std::string& text) {
  std::string escaped;
  // One pass over the characters keeps the '&' of a replacement from being replaced again: "<"
  // becomes "&lt;". Bytes of longer UTF-8 characters go through unchanged.
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Invisible rectangles over the marks, each with its title: cairo writes no
// titles, so they are added to its document.
std::string mark_titles(const std::vector<Mark>& marks) {
  std::string svg = "<g id=\"marks\">\n";
  for (const Mark& mark : marks) {
    // A rectangle starts at its upper edge, which is the tip of a mark pointing up but the base of
    // one pointing down.
    double top = mark.up ? mark.tip : mark.tip - mark_height;
    char rect[200];
    // The fill is present but fully transparent: with fill "none" the rectangle would not catch
    // the pointer and its title would not show.
    std::snprintf(rect, sizeof rect,
                  "<rect class=\"mark %s\" x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" "
                  "fill=\"#000\" fill-opacity=\"0\">",
                  mark.up ? "up" : "down", mark.x - mark_half_width, top, 2 * mark_half_width,
                  mark_height);
    svg += rect;
    svg += "<title>" + xml_text(mark.title) + "</title></rect>\n";
  }
  return svg + "</g>\n";
}

}  // namespace

double ChartLayout::day_x(int day_offset) const {
  return plot_left + (day_offset + 0.5) * (plot_right - plot_left) / series_days;
}

double ChartLayout::price_y(double price) const {
  // With the panel from 40 to 452, the highest price lands at 40 + 22 + 18 = 80 and the lowest at
  // 452 - 18 = 434. The division needs price_high above price_low, which chart_layout sees to.
  double top = price_top + legend_room + mark_room, bottom = price_bottom - mark_room;
  return top + (price_high - price) / (price_high - price_low) * (bottom - top);
}

double ChartLayout::volume_y(double volume) const {
  // Volume 0 sits on the panel's lower edge, 586, and volume_high at 586 - 98 = 488, just under
  // the legend.
  return volume_bottom - volume / volume_high * (volume_bottom - volume_top - legend_room);
}

double ChartLayout::oscillator_y(double value) const {
  // The inner edges are 622 for 100 and 744 for 0, so 70 lands at 744 - 0.7 * 122 = 658.6. The 6
  // pixels of edge_room keep the line at 0 off the frame.
  double top = oscillator_top + legend_room, bottom = oscillator_bottom - edge_room;
  return bottom - value / 100 * (bottom - top);
}

ChartLayout chart_layout(const ChartData& chart) {
  ChartLayout layout;
  layout.plot_left = left_edge;
  layout.plot_right = right_edge;
  layout.price_top = price_panel_top;
  layout.price_bottom = price_panel_bottom;
  layout.volume_top = volume_panel_top;
  layout.volume_bottom = volume_panel_bottom;
  layout.oscillator_top = oscillator_panel_top;
  layout.oscillator_bottom = oscillator_panel_bottom;
  double low = INFINITY, high = -INFINITY, volume = 0;
  for (const ChartDay& day : chart.days) {
    if (!shown(day)) continue;
    // The averages count too, since they can lie outside the range of the prices shown and would
    // leave the panel.
    for (float price : {day.close, day.fast_average, day.medium_average, day.slow_average}) {
      low = std::min(low, double(price));
      high = std::max(high, double(price));
    }
    // A low of 0 would pull the scale down to 0, so it is skipped; a high of 0 needs no such test,
    // as it cannot raise the maximum over a positive close.
    if (day.low > 0) low = std::min(low, double(day.low));
    high = std::max(high, double(day.high));
    volume = std::max({volume, double(day.volume), double(day.volume_average)});
  }
  // Opens a range of 2 so that price_y does not divide by zero: a constant price of 25 gives 24 to
  // 26, no shown day gives -1 to 1.
  if (!(high > low)) {  // nothing shown, or one price throughout
    double middle = std::isfinite(low) ? low : 0;
    low = middle - 1;
    high = middle + 1;
  }
  layout.price_low = low;
  layout.price_high = high;
  // Without any volume, 1 stands in as the divisor for volume_y.
  layout.volume_high = volume > 0 ? volume : 1;
  return layout;
}

bool draw_chart(const ChartData& chart, ChartFormat format, std::string& picture,
                std::string& error) {
  std::vector<Mark> marks;
  // The callback fills `marks` by reference, so they are complete only after draw_picture has
  // returned.
  if (!draw_picture(
          format, chart_width, chart_height, [&](cairo_t* cr) { draw(cr, chart, marks); }, picture,
          error))
    return false;
  // Placed before the last closing tag, the rectangles become the final group of the document and
  // lie above the drawing, where the pointer meets them first.
  if (format == ChartFormat::svg) picture.insert(picture.rfind("</svg>"), mark_titles(marks));
  return true;
}
