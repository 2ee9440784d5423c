/*
 * Finds the folder the launcher works in, makes it current and shows where its data lies. Later
 * lookups of bare file names depend on enter_installation having succeeded first.
 */
#include "tools/zel/installation.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "lib/sysparms.h"
#include "platform/dos_files.h"

std::string installation_folder() {
  // A ZEL_HOME that is set but empty counts as not set.
  const char* home = std::getenv("ZEL_HOME");
  if (home != nullptr && home[0] != '\0') return home;
  std::error_code failure;
  std::filesystem::path here = std::filesystem::current_path(failure);
  return failure ? std::string(".") : here.string();
}

// The change of folder comes before the search for the settings, because host_path is given a bare
// name. When only that search fails, the current folder has already changed.
bool enter_installation(std::string& error) {
  std::string folder = installation_folder();
  std::error_code failure;
  if (!std::filesystem::is_directory(folder, failure)) {
    error = folder + ": no such folder (ZEL_HOME names the installation)";
    return false;
  }
  if (chdir(folder.c_str()) != 0) {
    error = folder + ": " + std::strerror(errno);
    return false;
  }
  // Names are case-blind, as the programs look them up.
  std::optional<std::string> parameters = host_path(parameters_file);
  if (!parameters || !std::filesystem::is_regular_file(*parameters, failure)) {
    error = folder + " is not an installation: it has no " + parameters_file +
            ". Make one with \"zel init DIR\", then run zel in DIR or set ZEL_HOME=DIR";
    return false;
  }
  return true;
}

// Uses the data path as last read into system_parameters; if it maps to no host folder, the path
// is shown as the settings spell it.
std::string data_folder_shown() {
  std::optional<std::string> path = host_path(system_parameters.data_path);
  return path ? *path : system_parameters.data_path;
}
