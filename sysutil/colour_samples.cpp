/*
 * Draws the sample screens from fixed text and positions, with tables that tie each recolourable
 * area to its two settings and its drawing function. draw_sample recolours the region, runs the
 * sample's fixed part and then draws the areas in table order. draw_area looks the colours up
 * through the member pointers at each call, so a setting changed by the palette shows as soon as
 * the area is drawn again.
 */
#include "sysutil/colour_samples.h"

#include <string>

#include "lib/screen.h"
#include "lib/windows.h"

namespace {

using P = SystemParameters;

// Added to a foreground to make it blink: 14 becomes 30. The sum is only passed on for drawing and
// never stored in the setting.
constexpr int16_t blinking_offset = 16;

// For reading only; draw_text_fixed, the one function here that changes a setting, writes to
// system_parameters itself.
const P& params() { return system_parameters; }

void put_char(int16_t row, int16_t column, uint8_t character, int16_t fg, int16_t bg) {
  // The cells are written from the cursor on, so it must be placed first.
  set_cursor(row, column);
  write_cells(1, character, fg, bg);
}

void put_chars(int16_t row, int16_t column, uint8_t character, int16_t count, int16_t fg,
               int16_t bg) {
  set_cursor(row, column);
  write_cells(count, character, fg, bg);
}

void put_screen_text(int16_t row, int16_t column, const char* text) {
  put_text(row, column, params().screen_fg, params().screen_bg, text);
}

// --- Paint: the plain screen -------------------------------------------

void draw_paint() {
  int16_t fg = params().screen_fg, bg = params().screen_bg;
  // Only the corners of the region and a short piece near the middle of each edge are drawn.
  put_char(4, 1, 218, fg, bg);
  put_char(4, 48, 191, fg, bg);
  put_char(16, 1, 192, fg, bg);
  put_char(16, 48, 217, fg, bg);
  put_chars(4, 23, 196, 3, fg, bg);
  put_chars(16, 23, 196, 3, fg, bg);
  put_char(10, 1, 179, fg, bg);
  put_char(10, 48, 179, fg, bg);
  put_screen_text(13, 13, "ZEL Tradevisory Suite");
  put_screen_text(14, 13, "Screen Color Painting");
}

// --- Menus -------------------------------------------------------------

const char menu_title[] = " Menu Title ";

// Has to exist although it draws nothing: draw_sample calls draw_fixed without testing for null.
void draw_menu_fixed() {}

// Each text is padded to 17 cells and so fills columns 17 to 33, the whole inside of the frame
// from 16 to 34.
void draw_menu_text(int16_t fg, int16_t bg) {
  put_text(10, 17, fg, bg, " Selection Two   ");
  put_text(11, 17, fg, bg, " Selection Three ");
  put_text(12, 17, fg, bg, " Selection Four  ");
}

void draw_menu_bold(int16_t fg, int16_t bg) { put_text(9, 17, fg, bg, " Selection One   "); }

void draw_menu_border(int16_t fg, int16_t bg) {
  // The frame takes the title along in the title's own colour, so that recolouring the border does
  // not lose it.
  draw_frame(8, 13, 16, 34, 3, fg, bg, params().menu_title_fg, menu_title);
}

// Twelve cells from column 19 lie centred, to within a cell, between the frame's columns 16 and
// 34.
void draw_menu_title(int16_t fg, int16_t bg) { put_text(8, 19, fg, bg, menu_title); }

// The title shares the border's background, so its own is fixed: a change there would recolour the
// border as well. The names have equal widths, so each one covers the name shown before it.
const ColourArea menu_areas[] = {
    {"Text     ", &P::menu_text_fg, &P::menu_text_bg, false, draw_menu_text},
    {"Bold Text", &P::menu_bold_fg, &P::menu_bold_bg, false, draw_menu_bold},
    {"Border   ", &P::menu_border_fg, &P::menu_border_bg, false, draw_menu_border},
    {"Title    ", &P::menu_title_fg, &P::menu_border_bg, true, draw_menu_title},
};

// --- Text screens ------------------------------------------------------

const char text_title[] = " Text Screen Title ";

void draw_text_fixed() {
  // Changes the real setting, not just the picture. It must happen before the areas are drawn,
  // because draw_area reads text_bg for the values.
  system_parameters.text_bg = system_parameters.screen_bg;
  const char* const labels[] = {"ticker ", "name", nullptr, "date",
                                "high",    "low",  "close", "volume"};
  // The null at index 2 skips row 8, which holds the divider line.
  for (int16_t i = 0; i < 8; ++i)
    if (labels[i]) put_screen_text(static_cast<int16_t>(6 + i), 6, labels[i]);
}

void draw_text_values(int16_t fg, int16_t bg) {
  const char* const values[] = {
      "IBM",     "International Business Machines", nullptr, "08/31/87", " 169 3/8", " 166 5/8",
      " 166 5/8"};
  // The values stop at row 12; the one beside "volume" on row 13 belongs to the bold area.
  for (int16_t i = 0; i < 7; ++i)
    if (values[i]) put_text(static_cast<int16_t>(6 + i), 13, fg, bg, values[i]);
}

void draw_text_bold(int16_t fg, int16_t bg) {
  put_text(13, 13, fg, bg, "16320   ");
  // Padded to 41 cells, columns 4 to 44, to match the width of the frame above it.
  put_text(15, 4, fg, bg, "   Enter ticker symbol or ESC to exit.   ");
}

void draw_text_border(int16_t fg, int16_t bg) {
  draw_frame(5, 14, 4, 44, 3, fg, bg, params().title_fg, text_title);
  divider_line(8, 4, 40, fg, bg);
}

void draw_text_title(int16_t fg, int16_t bg) { put_text(5, 15, fg, bg, text_title); }

const ColourArea text_areas[] = {
    {"Text     ", &P::text_fg, &P::text_bg, true, draw_text_values},
    {"Bold Text", &P::bold_fg, &P::bold_bg, false, draw_text_bold},
    {"Border   ", &P::border_fg, &P::border_bg, false, draw_text_border},
    {"Title    ", &P::title_fg, &P::border_bg, true, draw_text_title},
};

// --- Help messages -----------------------------------------------------

void draw_help_fixed() {}

void draw_help_text(int16_t fg, int16_t bg) {
  put_text(9, 5, fg, bg, " You may receive on-line help anywhere ");
  put_text(10, 5, fg, bg, " in the system by pressing the F1 key. ");
}

void draw_help_bold(int16_t fg, int16_t bg) {
  put_text(13, 4, fg, bg, "          Press any key to exit.         ");
}

void draw_help_border(int16_t fg, int16_t bg) { draw_frame(8, 11, 4, 44, 5, fg, bg, fg, ""); }

const ColourArea help_areas[] = {
    {"Text     ", &P::help_text_fg, &P::help_text_bg, false, draw_help_text},
    {"Bold Text", &P::help_bold_fg, &P::help_bold_bg, false, draw_help_bold},
    {"Border   ", &P::help_border_fg, &P::help_border_bg, false, draw_help_border},
};

// --- Screen plots ------------------------------------------------------

// The price bars: one every second column from column 2, at these rows.
constexpr int16_t bar_count = 15;
// A smaller row stands higher on the screen, so the price climbs from row 11 to row 6, falls back
// and climbs again. Neighbouring values must differ, since draw_plot_ranges knows only higher and
// lower.
constexpr int16_t bar_rows[bar_count] = {11, 10, 9, 8, 7, 6, 7, 8, 9, 10, 11, 10, 9, 8, 7};
// Bar 0 is in column 2 and bar 14 in column 30; the odd columns between are left for the steps.
int16_t bar_column(int k) { return static_cast<int16_t>(2 + 2 * k); }

void draw_plot_fixed() {
  int16_t fg = params().screen_fg, bg = params().screen_bg;
  // The axis in column 1. Rows 13 and 15 get tees instead, where the indicator bands begin, and
  // row 16 the corner.
  for (int16_t row : {5, 6, 7, 8, 9, 10, 11, 14}) put_char(row, 1, 179, fg, bg);
  put_char(13, 1, 195, fg, bg);
  put_char(15, 1, 195, fg, bg);
  put_char(16, 1, 192, fg, bg);
  put_chars(16, 2, 196, 30, fg, bg);
  const char* const labels[] = {"Close", "High",   "Low",   "High %", "Close %",
                                "Low %", "Volume", nullptr, "RSI"};
  // Index 7 is left out because row 11 carries the top edge of the selection frame; "RSI" on row
  // 12 lies inside that frame.
  for (int16_t i = 0; i < 9; ++i)
    if (labels[i]) put_screen_text(static_cast<int16_t>(4 + i), 34, labels[i]);
  draw_frame(14, 16, 37, 48, 2, fg, bg, fg, "  ER ");
}

void draw_plot_data(int16_t fg, int16_t bg) {
  put_text(4, 1, fg, bg, "XYZ   Security    08/31/87");
  const char* const values[] = {"94 3/4", "94 7/8", "93 1/2", "106.10", "105.96",
                                "104.56", "   592", nullptr,  " 72.24"};
  for (int16_t i = 0; i < 9; ++i)
    if (values[i]) put_text(static_cast<int16_t>(4 + i), 42, fg, bg, values[i]);
  put_text(15, 40, fg, bg, "42  37");
  // The arrow stands right under the last bar, which is at row 7 in column 30.
  put_char(8, 30, 24, fg, bg);
}

void draw_plot_selection(int16_t fg, int16_t bg) { draw_frame(11, 13, 33, 48, 1, fg, bg, fg, ""); }

void draw_plot_price(int16_t fg, int16_t bg) {
  for (int k = 0; k < bar_count; ++k) put_char(bar_rows[k], bar_column(k), 179, fg, bg);
}

void draw_plot_close(int16_t fg, int16_t bg) {
  // Each close sits one row above its bar, so the highest is on row 5, still clear of the heading
  // on row 4.
  for (int k = 0; k < bar_count; ++k)
    put_char(static_cast<int16_t>(bar_rows[k] - 1), bar_column(k), 46, fg, bg);
}

// Steps between the bars: '/' where the next bar stands higher, '\' where
// it stands lower.
void draw_plot_ranges(int16_t fg, int16_t bg) {
  for (int k = 0; k + 1 < bar_count; ++k) {
    int16_t r = bar_rows[k], c = bar_column(k);
    // From row 11, column 2 up to row 10, the strokes go to rows 10 and 11 of column 3. From row
    // 6, column 12 down to row 7, they go to row 7 of column 12 and row 6 of column 13.
    if (bar_rows[k + 1] < r) {
      put_char(static_cast<int16_t>(r - 1), static_cast<int16_t>(c + 1), 47, fg, bg);
      put_char(r, static_cast<int16_t>(c + 1), 47, fg, bg);
    } else {
      put_char(static_cast<int16_t>(r + 1), c, 92, fg, bg);
      put_char(r, static_cast<int16_t>(c + 1), 92, fg, bg);
    }
  }
}

void draw_plot_bands(int16_t fg, int16_t bg) {
  put_chars(13, 2, 196, 30, fg, bg);
  put_chars(15, 2, 196, 30, fg, bg);
  // Written after the line because they replace cells of it. They join the curve's other parts:
  // column 7 links columns 2 to 6 on row 14 with 8 to 10 on row 12, and column 11 leads back down.
  for (int16_t column : {7, 11, 17, 21, 27, 31}) put_char(13, column, 249, fg, bg);
}

void draw_plot_within(int16_t fg, int16_t bg) {
  for (int16_t column : {2, 12, 22}) {
    put_char(14, column, 249, fg, bg);
    put_chars(14, static_cast<int16_t>(column + 1), 46, 3, fg, bg);
    put_char(14, static_cast<int16_t>(column + 4), 249, fg, bg);
  }
}

void draw_plot_outside(int16_t fg, int16_t bg) {
  for (int16_t column : {8, 18, 28}) {
    put_char(12, column, 46, fg, bg);
    put_char(12, static_cast<int16_t>(column + 1), 249, fg, bg);
    put_char(12, static_cast<int16_t>(column + 2), 46, fg, bg);
  }
}

// These areas all use the screen's background, so it is fixed for each: changing it here would
// change the plain screen too.
const ColourArea plot_areas[] = {
    {"Data               ", &P::plot_data, &P::screen_bg, true, draw_plot_data},
    {"Selection Indicator", &P::plot_selection, &P::screen_bg, true, draw_plot_selection},
    {"Price Data         ", &P::plot_price, &P::screen_bg, true, draw_plot_price},
    {"Closing Price      ", &P::plot_close, &P::screen_bg, true, draw_plot_close},
    {"Trading Ranges     ", &P::plot_ranges, &P::screen_bg, true, draw_plot_ranges},
    {"Indicator Bands    ", &P::plot_bands, &P::screen_bg, true, draw_plot_bands},
    {"Within Bands       ", &P::plot_within, &P::screen_bg, true, draw_plot_within},
    {"Outside Bands   ", &P::plot_outside, &P::screen_bg, true, draw_plot_outside},
};

}  // namespace

// Has no areas, so it must not be given to choose_areas, which needs at least one; paint_screen
// handles it.
const ColourSample paint_sample = {draw_paint, {}};
const ColourSample menus_sample = {draw_menu_fixed, menu_areas};
const ColourSample text_sample = {draw_text_fixed, text_areas};
const ColourSample help_sample = {draw_help_fixed, help_areas};
const ColourSample plots_sample = {draw_plot_fixed, plot_areas};

void draw_sample(const ColourSample& sample) {
  recolour_region(sample_top, sample_left, sample_bottom, sample_right, params().screen_fg,
                  params().screen_bg);
  // Comes before the areas because it may change a setting they are drawn with.
  sample.draw_fixed();
  for (const ColourArea& area : sample.areas) draw_area(area, false);
}

void draw_area(const ColourArea& area, bool blinking) {
  int16_t fg = static_cast<int16_t>(params().*area.foreground + (blinking ? blinking_offset : 0));
  area.draw(fg, params().*area.background);
}
