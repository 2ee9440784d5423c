// For tests: a PDF printout read back with poppler's pdftotext and checked
// with pdftoppm (Debian package poppler-utils).
#pragma once

#include <cairo.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/code_page_437.h"
#include "platform/pdf_printout.h"

// The standard output of a shell command, and its exit status.
inline std::string command_output(const std::string& command, int& status) {
  std::string text;
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return text;
  }
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  int result = pclose(pipe);
  status = WIFEXITED(result) ? WEXITSTATUS(result) : -1;
  return text;
}

// One line a page, in UTF-8: the pages' lines as `pdftotext -layout` gives
// them at the printout's column width, less the left margin and the blanks
// and empty lines at the ends (it keeps no top margin). Empty when pdftotext
// failed.
inline std::vector<std::vector<std::string>> pdf_text_pages(const std::string& pdf) {
  int status = 0;
  std::string text = command_output("pdftotext -layout -fixed 7.2 '" + pdf + "' - 2>&1", status);
  std::vector<std::vector<std::string>> pages;
  if (status != 0) return pages;
  std::vector<std::string> page;
  std::string line;
  auto end_line = [&] {
    line.erase(0, std::min(line.find_first_not_of(' '), size_t(pdf_left_margin_columns)));
    line.erase(line.find_last_not_of(' ') + 1);
    page.push_back(line);
    line.clear();
  };
  for (char c : text) {
    if (c == '\n') {
      end_line();
    } else if (c == '\f') {
      if (!line.empty()) end_line();
      while (!page.empty() && page.back().empty()) page.pop_back();
      while (!page.empty() && page.front().empty()) page.erase(page.begin());
      pages.push_back(page);
      page.clear();
    } else {
      line += c;
    }
  }
  return pages;
}

// The code page 437 text in UTF-8 as it reads back from a printout: the
// no-break space (255) is a blank there.
inline std::string cp437_text(const std::string& bytes) {
  std::string text;
  for (char c : bytes) text += c == '\xff' ? " " : cp437_to_utf8(static_cast<uint8_t>(c));
  return text;
}

// The pages of a plain printer stream as a reader takes them: split at the
// form feeds and the line feeds, carriage returns, printer commands (ESC and
// a letter, or ESC & ... up to a capital) and the blanks and empty lines at
// the ends of each page left out, in UTF-8. No page follows the last form
// feed unless something is printed after it.
inline std::vector<std::vector<std::string>> plain_stream_pages(const std::string& stream) {
  std::vector<std::vector<std::string>> pages(1);
  std::string line;
  auto end_line = [&] {
    line.erase(line.find_last_not_of(' ') + 1);
    pages.back().push_back(cp437_text(line));
    line.clear();
  };
  auto end_page = [&] {
    if (!line.empty()) end_line();
    std::vector<std::string>& page = pages.back();
    while (!page.empty() && page.back().empty()) page.pop_back();
    while (!page.empty() && page.front().empty()) page.erase(page.begin());
    pages.emplace_back();
  };
  for (size_t i = 0; i < stream.size(); ++i) {
    char c = stream[i];
    if (c == '\x1b' && i + 1 < stream.size() && stream[i + 1] == '&') {
      while (i < stream.size() && !(stream[i] >= 'A' && stream[i] <= 'Z')) ++i;
    } else if (c == '\x1b') {
      ++i;
    } else if (c == '\f') {
      end_page();
    } else if (c == '\n') {
      end_line();
    } else if (c != '\r') {
      line += c;
    }
  }
  end_page();
  while (!pages.empty() && pages.back().empty()) pages.pop_back();
  return pages;
}

// The first pixel row from the top of page `page` (from 1) rendered at 72
// dots an inch (one pixel a point) that holds a dark pixel; -1 when there is
// none or pdftoppm failed.
inline int first_inked_row(const std::string& pdf, int page, const std::string& folder) {
  int status = 0;
  std::string png = folder + "/inked";
  command_output("pdftoppm -r 72 -gray -png -singlefile -f " + std::to_string(page) + " -l " +
                     std::to_string(page) + " '" + pdf + "' '" + png + "' 2>&1",
                 status);
  if (status != 0) return -1;
  cairo_surface_t* image = cairo_image_surface_create_from_png((png + ".png").c_str());
  int found = -1;
  if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(image);
    const unsigned char* data = cairo_image_surface_get_data(image);
    int stride = cairo_image_surface_get_stride(image);
    int width = cairo_image_surface_get_width(image),
        height = cairo_image_surface_get_height(image);
    for (int y = 0; y < height && found < 0; ++y) {
      const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
      for (int x = 0; x < width; ++x) {
        if ((row[x] & 0xFF) < 128) found = y;  // blue of a grey pixel
      }
    }
  }
  cairo_surface_destroy(image);
  return found;
}

// How many pages pdftoppm rendered into PNG files, or -1 when it failed.
inline int rendered_pages(const std::string& pdf, const std::string& folder) {
  int status = 0;
  command_output("pdftoppm -r 30 -png '" + pdf + "' '" + folder + "/page' 2>&1", status);
  if (status != 0) return -1;
  std::string listing = command_output("ls '" + folder + "' | grep -c '^page.*\\.png$'", status);
  return std::stoi(listing.empty() ? "0" : listing);
}
