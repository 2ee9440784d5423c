// zeldata: puts a user's data into the suite's formats, shows what is
// stored, explains a rating, makes a demo market and checks a data folder.
// Data folders are host paths.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `words` are the arguments after the program name; `terminal` says that
// standard error is a terminal (long commands then show their progress).
// Returns the exit status: 0 done, 1 failed, 2 usage.
int run_zeldata(const std::vector<std::string>& words, std::ostream& out, std::ostream& err,
                bool terminal = false);
