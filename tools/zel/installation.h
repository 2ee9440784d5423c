// The installation the launcher works in: a folder holding SYSPARMS.IDX (the
// settings, written by the utilities program's first-time set-up), the help
// message files and, as zel init makes it, the data folder ZEL/DATA that the
// data path C:\ZEL\DATA names (drive C being the installation folder unless
// ZEL_DRIVE_C maps it elsewhere). The programs run with it as their current
// folder: they open SYSPARMS.IDX and the message files by their bare names.
#pragma once

#include <string>

constexpr char parameters_file[] = "SYSPARMS.IDX";
// The help files of an installation: the library's, the utilities
// program's and the launcher's own.
constexpr const char* message_files[] = {"ZELLIB.MSG", "KMR.MSG", "ZEL.MSG"};
constexpr char launcher_help_file[] = "ZEL.MSG";
// The data folder zel init makes, as a path below the installation folder.
constexpr char data_folder_path[] = "ZEL/DATA";

// ZEL_HOME when it is set, else the current folder.
std::string installation_folder();

// Makes the installation folder the current folder; false, with `error`,
// when it does not exist or holds no SYSPARMS.IDX.
[[nodiscard]] bool enter_installation(std::string& error);

// The host folder that the data path of system_parameters names.
std::string data_folder_shown();
