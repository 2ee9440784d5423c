// The tool's data folders are host folders, and the project's file code
// works on DOS names: a data folder becomes drive D, and
// system_parameters.data_path becomes "D:\". The current drive stays
// unmapped, so bare names (SYSPARMS.IDX) lie in the host's current folder.
#pragma once

#include <string>

// false, with a message, when `folder` is not an existing folder or cannot
// be read (with the reason).
[[nodiscard]] bool use_data_folder(const std::string& folder, std::string& error);

// The DOS name of a file of the data folder.
std::string data_file(const std::string& name);

// The host path of a DOS name, for messages.
std::string shown_path(const std::string& dos_name);

// A regular file of that DOS name exists; data_file_exists looks in the data folder.
bool regular_file_exists(const std::string& dos_name);
bool data_file_exists(const std::string& name);

// SECLIST.DAT and SECLIST.IDX both exist.
bool has_security_list();
