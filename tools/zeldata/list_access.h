// The data folder's security list as the commands use it: opened for
// reading (list, check: nothing is written, not even the opening stamp) or
// for changes (add, remove, import), with what stands in the way told in
// words: another process changing the list (and which one), a change cut
// short that cannot be rolled back here, files that cannot be opened.
#pragma once

#include <cstdint>
#include <string>

enum class ListUse { read, change };

// Opens data_path + "SECLIST"; false, with `error`, when it cannot be used
// (it is then closed).
[[nodiscard]] bool open_list(ListUse use, std::string& error);

// Why the last Store or Delete on the list gave -1.
std::string refused_change_text();

// A DOS error code in words ("access denied").
std::string dos_error_text(int16_t error);
