// What the tool's pictures share: a cairo surface of a given size made into
// an SVG document or PNG bytes with the charts' label font, colours, and
// text and lines drawn in them.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>

enum class ChartFormat { svg, png };

struct ChartColour {
  double red, green, blue;
};

// The format a file's name asks for, by its ending .svg or .png (any case);
// false for any other name.
bool format_of_file(const std::string& file, ChartFormat& format);

// Draws a picture of width x height pixels with `draw`, the label font set,
// into `picture`. false, with `error`, when the font is missing or cairo
// failed.
[[nodiscard]] bool draw_picture(ChartFormat format, int width, int height,
                                const std::function<void(cairo_t*)>& draw, std::string& picture,
                                std::string& error);

constexpr ChartColour white{1, 1, 1};
constexpr ChartColour text_colour{0.15, 0.15, 0.15};
constexpr ChartColour frame_colour{0.70, 0.70, 0.70};
constexpr ChartColour grid_colour{0.91, 0.91, 0.91};

void set_colour(cairo_t* cr, const ChartColour& colour);

enum class Align { left, centre, right };

// Text with its baseline at y, placed by `align` around x; the x of its end.
double text_at(cairo_t* cr, double x, double y, const std::string& text, double size, Align align,
               const ChartColour& colour = text_colour);

void line(cairo_t* cr, double x0, double y0, double x1, double y1, const ChartColour& colour,
          double width);
