/*
 * Points drive D at one host folder and resolves DOS names to host paths. The mapping and
 * system_parameters.data_path are shared by the whole process, so use_data_folder must succeed
 * before data_file names lead into a folder, and a later call redirects them.
 */
#include "tools/zeldata/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "lib/shown_text.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"

namespace {

constexpr char data_drive = 'D';

}  // namespace

bool use_data_folder(const std::string& folder, std::string& error) {
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure)) {
    error = folder + ": no such folder";
    return false;
  }
  if (access(folder.c_str(), R_OK | X_OK) != 0) {
    error = "cannot read the folder " + folder + ": " + std::strerror(errno);
    return false;
  }
  // Both checks come first, so a refused folder leaves the earlier mapping and data_path as they
  // were.
  set_drive_folder(data_drive, folder);
  std::snprintf(system_parameters.data_path, sizeof system_parameters.data_path, "%c:\\",
                data_drive);
  return true;
}

std::string data_file(const std::string& name) { return system_parameters.data_path + name; }

std::string shown_path(const std::string& dos_name) {
  std::optional<std::string> path = host_path(dos_name);
  return shown_text(path ? *path : dos_name);
}

bool data_file_exists(const std::string& name) { return regular_file_exists(data_file(name)); }

bool regular_file_exists(const std::string& dos_name) {
  std::optional<std::string> path = host_path(dos_name);
  std::error_code failure;
  // With an error_code, is_regular_file returns false where it would otherwise throw; a name
  // without a host path counts as absent too.
  return path && std::filesystem::is_regular_file(*path, failure);
}

bool has_security_list() { return data_file_exists("SECLIST.DAT") && data_file_exists("SECLIST.IDX"); }
