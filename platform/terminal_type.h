// What the terminal named by TERM can show. Each question reads the
// description and removes it again: it leaves no terminal set up behind it,
// and a terminal set up before (that of a running curses screen) as it was.
#pragma once

// True when TERM has a terminal description and that description can move
// the cursor to any cell (a "dumb" terminal cannot).
bool full_screen_terminal(int fd);

// The number of colours of the terminal's description, 0 when it has none
// or there is no description.
int terminal_colour_count(int fd);
