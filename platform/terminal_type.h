// What the terminal named by TERM can show.
#pragma once

// True when TERM has a terminal description and that description can move
// the cursor to any cell (a "dumb" terminal cannot). Leaves no terminal set
// up behind it.
bool full_screen_terminal(int fd);

// The number of colours of the terminal's description, 0 when it has none
// or there is no description. Leaves no terminal set up behind it.
int terminal_colour_count(int fd);
