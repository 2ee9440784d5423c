/*
 * Explains missing data by looking at the folder, then the security list, then the price files, so
 * the message names the first thing lacking.
 */
#include "tools/zel/data_range.h"

#include <filesystem>
#include <system_error>

#include "lib/shown_text.h"
#include "lib/sysparms.h"
#include "tools/zel/installation.h"

std::string no_data_reason(const DataRange& range) {
  if (range.securities > 0) return "";
  std::string folder = data_folder_shown();
  std::error_code failure;
  std::string where = "the data folder " + shown_text(folder) + " (data path " +
                      shown_text(system_parameters.data_path) +
                      " of " + parameters_file + ")";
  // With an error code the check does not throw; a folder it cannot examine is reported as
  // missing.
  if (!std::filesystem::is_directory(folder, failure))
    return "no data: " + where + " does not exist";
  if (!range.has_security_list) return "no data: " + where + " holds no security list";
  return "no data: no active security of " + where + " has a price file";
}
