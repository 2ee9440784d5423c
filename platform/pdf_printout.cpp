/*
 * Draws the pages as a PDF in a memory string and puts it at the path in one replacement.
 * write_pdf_printout tests the path, gets the font face and calls render, which sizes the font and
 * then has draw_pages place glyphs on a fixed grid. The font must be sized before drawing, because
 * the glyph table and the baseline come from the scaled font. A failure in cairo leaves the target
 * file untouched.
 */
#include "platform/pdf_printout.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cassert>

#include <array>

#include "platform/code_page_437.h"
#include "platform/host_fonts.h"
#include "platform/replaced_file.h"

namespace {

constexpr double letter_width = 612;  // 8.5 x 11 inches
constexpr double letter_height = 792;

// Cairo may call this until the surface is finished, so the string behind `closure` must outlive
// the surface.
cairo_status_t append_to(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// The font's glyph of every code that prints (0 for the others and the two
// blanks, 32 and the no-break space 255): one glyph per character in a
// monospaced font.
std::array<unsigned long, 256> glyph_table(cairo_scaled_font_t* font) {
  std::array<unsigned long, 256> table{};
  for (int code = 33; code < 255; ++code) {
    if (code == 127) continue;
    std::string text = cp437_to_utf8(static_cast<uint8_t>(code));
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    // A character that gives no glyph, or more than one, keeps index 0 and is later skipped,
    // leaving its cell blank.
    if (cairo_scaled_font_text_to_glyphs(font, 0, 0, text.c_str(), static_cast<int>(text.size()),
                                         &glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1) {
      table[static_cast<size_t>(code)] = glyphs[0].index;
    }
    cairo_glyph_free(glyphs);
  }
  return table;
}

// The font at the size that makes its advance one column.
void set_column_font(cairo_t* cr, cairo_font_face_t* face) {
  cairo_set_font_face(cr, face);
  // Measuring at size 1 gives the advance per point of size: an advance of 0.6 leads to size 7.2 /
  // 0.6 = 12.
  cairo_set_font_size(cr, 1);
  cairo_text_extents_t m;
  cairo_text_extents(cr, "M", &m);
  cairo_set_font_size(cr, m.x_advance > 0 ? pdf_column_points / m.x_advance : pdf_line_points);
}

void draw_pages(cairo_t* cr, const std::vector<PrintedPage>& pages) {
  const std::array<unsigned long, 256> glyph = glyph_table(cairo_get_scaled_font(cr));
  cairo_font_extents_t font;
  cairo_font_extents(cr, &font);
  const double baseline = pdf_line_points - font.descent;
  std::vector<cairo_glyph_t> glyphs;
  for (const PrintedPage& page : pages) {
    for (size_t l = 0; l < page.lines.size(); ++l) {
      const std::string& cells = page.lines[l];
      glyphs.clear();
      for (size_t column = 0; column < cells.size(); ++column) {
        unsigned long index = glyph[static_cast<uint8_t>(cells[column])];
        if (index == 0) continue;
        glyphs.push_back({index, (pdf_left_margin_columns + column) * pdf_column_points,
                          (page.top_margin + l) * pdf_line_points + baseline});
      }
      if (!glyphs.empty()) cairo_show_glyphs(cr, glyphs.data(), static_cast<int>(glyphs.size()));
    }
    // Runs even for a page without lines, so a blank page still comes out as a sheet.
    cairo_show_page(cr);
  }
}

// The PDF file's bytes; false with `error` when cairo failed.
bool render(const std::vector<PrintedPage>& pages, cairo_font_face_t* face, std::string& pdf,
            std::string& error) {
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(append_to, &pdf, letter_width, letter_height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ZEL Tradevisory");
  cairo_t* cr = cairo_create(surface);
  set_column_font(cr, face);
  draw_pages(cr, pages);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF through append_to, so `pdf` is complete only after this,
  // and the surface status is read afterwards to catch a late error.
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS)
    error = std::string("cairo failed: ") + cairo_status_to_string(status);
  return status == CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string pdf_printout_problem(const std::string& path) {
  std::string error;
  cairo_font_face_t* face = host_font_face(monospaced_family, error);
  if (!face) return error;
  cairo_font_face_destroy(face);
  return replacement_problem(path);
}

bool write_pdf_printout(const std::vector<PrintedPage>& pages, const std::string& path,
                        std::string& error) {
  assert(!pages.empty());
  error = replacement_problem(path);
  if (!error.empty()) return false;
  cairo_font_face_t* face = host_font_face(monospaced_family, error);
  if (!face) return false;
  std::string pdf;
  bool drawn = render(pages, face, pdf, error);
  // Releases this function's reference on both outcomes, before the result of drawing is looked
  // at.
  cairo_font_face_destroy(face);
  return drawn && replace_file(path, pdf, 0666, error);
}
