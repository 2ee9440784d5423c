// Text snapshots of the active page, for files that tests and scripts read.
//
// A snapshot is the page's rows as UTF-8 text (code page 437 translated, one
// line per row, every column kept, character 0 as a blank), an empty line,
// then the same rows as attributes: two upper-case hex digits per cell,
// separated by one blank. Every line ends in "\n". A row has 80 cells, 40 in
// video modes 0 and 1.
#pragma once

#include <string>

#include "platform/machine.h"

std::string screen_snapshot(const Machine& m);

// Replaces the file whole with the snapshot (platform/replaced_file.h); false
// when that fails.
[[nodiscard]] bool write_screen_snapshot(const Machine& m, const std::string& path);

// The log that every wait for a key appends to: a line "--", then the
// snapshot. An empty path (the default) keeps no log.
void set_screen_log(const std::string& path);
void log_screen_snapshot(const Machine& m);
