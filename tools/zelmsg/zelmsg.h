// zelmsg: compiles the plain-text source of a message file into the file the
// help viewer reads, and prints a message file back as source.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// `words` are the arguments after the program name. Returns the exit status:
// 0 done, 1 faults in the source or the file, 2 wrong usage.
int run_zelmsg(const std::vector<std::string>& words, std::ostream& out, std::ostream& err);
