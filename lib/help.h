// The help viewer: numbered messages of a message file (lib/message_file.h)
// in a framed window that pops up over the screen, paged with PgDn and PgUp,
// and leaves every cell of the screen, row 24 included, as it found it.
//
// A program names the file in `help_file_name`, opens it with show_help(0),
// shows messages with show_help(n) and closes it with show_help(-1).
#pragma once

#include <cstdint>
#include <cstdio>

#include "lib/message_file.h"

// The library's help file, shown by both programs.
constexpr char library_help_file[] = "ZELLIB.MSG";

// The help file the viewer opens, "ZELLIB.MSG" or "KMR.MSG"; empty when none
// is selected.
constexpr int help_file_name_size = 13;
extern char help_file_name[help_file_name_size];
// The open help file, -1 when none is open.
extern int16_t help_handle;

// Selects a help file by name (cut at 12 characters); nothing is opened.
void select_help_file(const char* name);

// -1 closes the help file; 0 opens the selected one (closing any open one
// first); n > 0 shows message n, nothing when no file is open, message n
// does not exist or its window has no room inside on the screen. A title
// wider than the top border is cut to it.
void show_help(int16_t command);

// Writes message n of the open help file as plain text, for a run that has
// no one at its screen: the title, then each text line without its trailing
// blanks, in UTF-8, one per line. Nothing when no file is open or message n
// does not exist.
void write_help_text(int16_t message, std::FILE* out);

// Opens `help_file_name` read-only. "Too many open files" is shown on row 24
// until a key is pressed; a missing file is silent. Returns the handle or -1.
[[nodiscard]] int16_t open_help_file();

// One page of a message: blanks rows top + 1 to bottom - 1 from column
// text_left - 1 to text_right + 1 in the help text colours, then writes the
// lines from lines[first] down, one per row from column text_left, until
// `lines_per_page` rows are written or the last line has been. Lines longer
// than the text width are cut at text_right, so that nothing is written
// outside the window.
void draw_help_page(int16_t top, int16_t text_left, int16_t bottom, int16_t text_right,
                    int16_t lines_per_page, const HelpLines& lines, int first);
