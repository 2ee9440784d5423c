/*
 * Renders a caller's drawing into a string in memory, so no file is touched here. Both formats go
 * through one cairo context and share append_to as the sink. SVG text streams into the string
 * while the surface lives and ends when it is finished, whereas PNG bytes are encoded from the
 * finished image afterwards. The text and line helpers set their own colour, size or width on each
 * call, so callers need not restore those.
 */
#include "tools/zeldata/chart_canvas.h"

#include <cairo-svg.h>

#include "platform/host_fonts.h"

namespace {

cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Only text is folded to lower case, so lower_end must already be lower case: "A.SVG" matches
// ".svg". The length test keeps the index from going below zero.
bool ends_with(const std::string& text, const char* lower_end) {
  const std::string end = lower_end;
  if (text.size() < end.size()) return false;
  for (size_t i = 0; i < end.size(); ++i) {
    char c = text[text.size() - end.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != end[i]) return false;
  }
  return true;
}

}  // namespace

bool format_of_file(const std::string& file, ChartFormat& format) {
  if (ends_with(file, ".svg")) {
    format = ChartFormat::svg;
    return true;
  }
  format = ChartFormat::png;
  return ends_with(file, ".png");
}

bool draw_picture(ChartFormat format, int width, int height,
                  const std::function<void(cairo_t*)>& draw, std::string& picture,
                  std::string& error) {
  cairo_font_face_t* face = host_font_face(sans_family, error);
  if (!face) return false;
  picture.clear();
  cairo_surface_t* surface = nullptr;
  if (format == ChartFormat::svg) {
    surface = cairo_svg_surface_create_for_stream(append_to, &picture, width, height);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
  } else {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  }
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_face(cr, face);
  draw(cr);
  // A cairo context keeps its first error and ignores later drawing, so one check here also covers
  // a surface that could not be created.
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_font_face_destroy(face);
  // Finishing writes the rest of the document into picture, so it must come before the status and
  // closing tag checks. An image surface must stay unfinished to be encoded below.
  if (format == ChartFormat::svg) cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  if (status == CAIRO_STATUS_SUCCESS && format == ChartFormat::png)
    status = cairo_surface_write_to_png_stream(surface, append_to, &picture);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo failed: ") + cairo_status_to_string(status);
    return false;
  }
  if (format == ChartFormat::svg && picture.rfind("</svg>") == std::string::npos) {
    error = "cairo wrote no SVG document";
    return false;
  }
  return true;
}

void set_colour(cairo_t* cr, const ChartColour& colour) {
  cairo_set_source_rgb(cr, colour.red, colour.green, colour.blue);
}

double text_at(cairo_t* cr, double x, double y, const std::string& text, double size, Align align,
               const ChartColour& colour) {
  cairo_set_font_size(cr, size);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, text.c_str(), &extents);
  // With an advance of 40 and x = 100, centre starts at 80 and returns 120; right starts at 60 and
  // returns 100.
  if (align == Align::centre) x -= extents.x_advance / 2;
  if (align == Align::right) x -= extents.x_advance;
  set_colour(cr, colour);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
  return x + extents.x_advance;
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, const ChartColour& colour,
          double width) {
  set_colour(cr, colour);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}
