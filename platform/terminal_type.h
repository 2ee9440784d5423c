// Whether the terminal named by TERM can show a full screen.
#pragma once

// True when TERM has a terminal description and that description can move
// the cursor to any cell (a "dumb" terminal cannot). Leaves no terminal set
// up behind it.
bool full_screen_terminal(int fd);
