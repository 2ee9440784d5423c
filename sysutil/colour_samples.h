// The sample screens of colour selection, drawn in rows 4 to 16 and columns
// 1 to 48: the plain screen (Paint), a menu, a text screen, a help window
// and a price plot. Each sample but Paint is made of areas, each drawn in
// one pair of colour settings, which the user recolours one at a time.
#pragma once

#include <cstdint>
#include <span>

#include "lib/sysparms.h"

constexpr int16_t sample_top = 4, sample_bottom = 16, sample_left = 1, sample_right = 48;

struct ColourArea {
  const char* name;  // shown while the area is being chosen
  int16_t SystemParameters::*foreground;
  int16_t SystemParameters::*background;
  bool fixed_background;  // the palette may change only the foreground
  // Draws the area's part of the sample in the colours given.
  void (*draw)(int16_t foreground, int16_t background);
};

struct ColourSample {
  // Draws what does not belong to an area, after any setting the sample
  // fixes (the Text sample puts its text on the screen background).
  void (*draw_fixed)();
  std::span<const ColourArea> areas;
};

extern const ColourSample paint_sample;
extern const ColourSample menus_sample;
extern const ColourSample text_sample;
extern const ColourSample help_sample;
extern const ColourSample plots_sample;

// The sample area recoloured to the screen colours, then the sample with
// every area in its colours.
void draw_sample(const ColourSample& sample);

// The area in its colours, the foreground blinking when asked.
void draw_area(const ColourArea& area, bool blinking);
