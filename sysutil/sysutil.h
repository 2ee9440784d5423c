// The utilities program: start-up, the dispatch to the one utility the
// command line names (command_line.h), and the wrapper that loads
// SYSPARMS.IDX, runs holiday designation or colour selection and writes the
// file back.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Runs the program with the arguments after its name. A start key that does
// not begin with 'S' writes one line to `out` and does nothing else. Returns
// the exit status, 0; the program ends with status 1 when a form's memory
// cannot be allocated.
int run_sysutil(const std::vector<std::string>& arguments, std::ostream& out);

// Loads the text fields, colours and holidays of SYSPARMS.IDX (keeping those
// of the start-up load when it cannot be opened), runs holiday designation
// (holidays true) or colour selection, then rewrites block 1 of the file
// when it opens, whether anything changed or not.
void edit_saved_settings(bool holidays);
