// The text screen's size and the rows every screen of the programs uses in
// the same way. Video modes 0 and 1 have 40 columns; all other text modes 80.
#pragma once

#include <cstdint>

constexpr int16_t screen_rows = 25;
constexpr int16_t screen_columns = 80;
constexpr int16_t narrow_screen_columns = 40;
constexpr int16_t last_row = screen_rows - 1;
constexpr int16_t last_column = screen_columns - 1;

// Questions and prompts go on the bottom row; the printer's question also
// takes the row above it.
constexpr int16_t prompt_row = last_row;
constexpr int16_t question_row = last_row - 1;
