// Every utility shows the library's help messages while it runs and gives
// the help viewer back as it found it when it ends.
#pragma once

// Remembers the selected help file (closing it) when one is selected, then
// selects and opens "ZELLIB.MSG".
void switch_to_library_help();

// Closes the help file, then selects and opens the file remembered by the
// last switch, if there was one.
void restore_help();
