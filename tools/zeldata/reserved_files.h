// The names the system keeps for itself in a data folder: the security
// list, its journal, the pairs of a rebuild, temporary files and the files
// this tool keeps there. A security's price file must never be one of them
// (an import would overwrite the list, a remove --prices delete it), so
// every check of a ticker against them goes through this one list. Names
// match case-blind, as the DOS file layer matches them.
#pragma once

#include <string>

// The base names of the pairs a rebuild writes and keeps (REBUILD.DAT and
// .IDX, OLDLIST.DAT and .IDX).
extern const char rebuild_base_name[];
extern const char old_list_base_name[];

struct ReservedFile {
  const char* name;  // a trailing '*' stands for every name that begins so
  const char* holds;
  bool left_behind;  // a temporary file: when no program runs, a run cut short left it
};

// The reserved file that `name` (a file name in the data folder, any case)
// is, or nullptr.
const ReservedFile* reserved_file(const std::string& name);

// Empty when `ticker`'s price file is none of the reserved files; else the
// ticker, the file its price file would be and what that file holds
// ("the price file of SECLIST would be SECLIST.DAT, the records of ...").
std::string reserved_price_file_text(const std::string& ticker);
