// Text routines on zero-terminated texts, as the form field editor uses
// them. A routine that writes is given the size of the buffer it writes and
// never lets the text grow past size - 1 characters.
//
// Each returns the number of characters it inserted, appended, removed,
// copied or changed, or a negative error: -1 for a negative count, -2 for a
// negative position. A position past the end of the text counts as its end.
#pragma once

#include <cstdint>

// Inserts `count` copies of `ch` at `position`; the rest of the text moves
// right, and what would pass size - 1 characters drops off its end.
int16_t insert_chars(char* text, int16_t size, int16_t position, char ch, int16_t count);
// Appends `count` copies of `ch`, as many as there is room for.
int16_t append_chars(char* text, int16_t size, char ch, int16_t count);
// Removes `count` characters at `position`; the rest moves left.
int16_t delete_chars(char* text, int16_t position, int16_t count);
// Cuts the last `count` characters.
int16_t truncate_tail(char* text, int16_t count);
// Turns the last `count` characters into blanks.
int16_t blank_tail(char* text, int16_t count);
// Copies the first `count` characters of `source` (at most size - 1) into
// `destination` and terminates it.
int16_t copy_prefix(char* destination, int16_t size, const char* source, int16_t count);
// Overwrites the text from `position` with up to `count` characters of
// `source`, moving the terminator on when the end of the text is passed.
int16_t overlay_chars(char* text, int16_t size, int16_t position, const char* source,
                      int16_t count);
// Overwrites the text from `position` with `count` copies of `ch`, the same
// way.
int16_t fill_chars(char* text, int16_t size, int16_t position, char ch, int16_t count);
// The position of the first `ch` in the text, -1 when it is not there.
int16_t char_index(const char* text, char ch);

// The options of clean_text, applied in this order.
enum CleanOption : int16_t {
  remove_blanks = 1,
  keep_letters = 2,  // letters and blanks
  keep_digits = 4,   // digits and blanks
  remove_leading_blanks = 8,
  remove_trailing_blanks = 16,
  single_blanks = 32,  // each run of blanks becomes one blank
  to_upper_case = 64,
  to_lower_case = 128,
};

// Copies `source` into `destination` (at most size - 1 characters) and
// applies the options whose bits are set in `options`.
void clean_text(char* destination, int16_t size, const char* source, int16_t options);
