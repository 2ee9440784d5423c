#include "platform/pdf_printout.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/code_page_437.h"
#include "platform/host_fonts.h"

namespace {

constexpr double letter_width = 612;  // 8.5 x 11 inches
constexpr double letter_height = 792;

std::string temporary_beside(const std::string& path) {
  return path + "." + std::to_string(getpid()) + ".tmp";
}

std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

// A new temporary file beside `path`, open for writing; -1 with `error`.
int open_temporary(const std::string& path, std::string& temporary, std::string& error) {
  temporary = temporary_beside(path);
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) error = system_error("cannot be written");
  return fd;
}

std::string path_problem(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(st.st_mode)) return "is not a plain file";
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return system_error("cannot be written");
    close(fd);
  }
  // The file is replaced by a new one: its folder must take new files.
  std::string temporary, error;
  int fd = open_temporary(path, temporary, error);
  if (fd < 0) return error;
  close(fd);
  unlink(temporary.c_str());
  return "";
}

struct Output {
  int fd = -1;
  int error = 0;  // errno of the first failed write
};

cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
  Output& out = *static_cast<Output*>(closure);
  while (length > 0) {
    ssize_t n = write(out.fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      out.error = n < 0 ? errno : EIO;
      return CAIRO_STATUS_WRITE_ERROR;
    }
    data += n;
    length -= static_cast<unsigned int>(n);
  }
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
    cairo_show_page(cr);
  }
}

// Draws the pages into the open file; false with `error`.
bool render(const std::vector<PrintedPage>& pages, cairo_font_face_t* face, Output& out,
            std::string& error) {
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(write_out, &out, letter_width, letter_height);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "ZEL Tradevisory");
  cairo_t* cr = cairo_create(surface);
  set_column_font(cr, face);
  draw_pages(cr, pages);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (out.error != 0) {
    error = std::string("writing failed: ") + std::strerror(out.error);
  } else if (status != CAIRO_STATUS_SUCCESS) {
    error = std::string("cairo failed: ") + cairo_status_to_string(status);
  }
  return error.empty();
}

}  // namespace

std::string pdf_printout_problem(const std::string& path) {
  std::string error;
  cairo_font_face_t* face = host_font_face(monospaced_family, error);
  if (!face) return error;
  cairo_font_face_destroy(face);
  return path_problem(path);
}

bool write_pdf_printout(const std::vector<PrintedPage>& pages, const std::string& path,
                        std::string& error) {
  cairo_font_face_t* face = host_font_face(monospaced_family, error);
  if (!face) return false;
  std::string temporary;
  Output out;
  out.fd = open_temporary(path, temporary, error);
  bool written = out.fd >= 0 && render(pages, face, out, error);
  cairo_font_face_destroy(face);
  if (out.fd >= 0 && close(out.fd) != 0 && written) {
    error = system_error("writing failed");
    written = false;
  }
  if (written && rename(temporary.c_str(), path.c_str()) != 0) {
    error = system_error("cannot replace the file");
    written = false;
  }
  if (!written && out.fd >= 0) unlink(temporary.c_str());
  return written;
}
