/*
 * Builds an installation in a folder by entering it, making the data folder, copying the help
 * messages, running the utilities program's set-up and then writing the holidays. The steps share
 * the current folder, so the change of folder must come first: later names are relative to it.
 * With force, the old settings are held in memory while the set-up runs and are written back if it
 * or the holidays fail. Other files made or copied by then stay.
 */
#include "tools/zel/init_command.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <system_error>
#include <vector>

#include "files/blocks.h"
#include "lib/dates.h"
#include "lib/holiday_reminder.h"
#include "lib/sysparms.h"
#include "platform/dos_files.h"
#include "tools/zel/command_lines.h"
#include "tools/zel/display.h"
#include "tools/zel/installation.h"
#include "tools/zel/program_start.h"
#include "tools/zeldata/exchange_holidays.h"
#include "tools/zeldata/host_files.h"
#include "tools/zeldata/zeldata.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned readable_by_all = 0644;
constexpr unsigned owner_only = 0600;

// Writes under the bare file names, so the installation must already be the current folder. It
// stops at the first failure, and files copied before that remain.
bool copy_message_files(const Launcher& launcher, std::string& error) {
  for (const char* name : message_files) {
    std::vector<uint8_t> bytes;
    if (!read_host_file((fs::path(launcher.message_folder) / name).string(), bytes, error) ||
        !replace_host_file(name, bytes, readable_by_all, error)) {
      error = "cannot copy the message file " + std::string(name) + ": " + error;
      return false;
    }
  }
  return true;
}

bool complete_parameters_file() {
  uint8_t block[block_size];
  // The length is tested first because a short read would leave the marker bytes unset.
  return read_parameters_block(block) == block_size &&
         get_u16(block, format_marker_offset) == complete_format_marker;
}

// The utilities program's first-time set-up, headless: it writes the
// default SYSPARMS.IDX and opens the parameters form, which ESC leaves once
// the data path's folder exists. The drive settings are left out so that
// drive C is the installation folder.
bool run_first_time_setup(const Launcher& launcher, std::string& error) {
  // A name with empty braces is unset for the program. Without that, the launcher's own screen or
  // drive settings would carry over into the set-up.
  std::vector<EnvironmentChange> changes = {
      {"ZEL_KEYS", "<Esc>"},  {"ZEL_KEYS_LEFT", {}}, {"ZEL_SCREEN", {}},
      {"ZEL_SCREEN_LOG", {}}, {"ZEL_DRIVE", {}},     {"ZEL_DRIVE_C", {}},
  };
  std::vector<std::string> arguments =
      setup_arguments(today_day_number(), terminal_display(launcher.terminal));
  int status = run_program(launcher.sysutil, arguments, ProgramKeys::own, changes, error);
  if (status < 0) return false;
  // A status of 0 is not enough: the settings file must also be complete.
  if (status != 0 || !complete_parameters_file()) {
    error = "the first-time set-up of " + launcher.sysutil + " ended with status " +
            std::to_string(status) + " and left no complete " + parameters_file;
    return false;
  }
  return true;
}

// The exchange holidays in force today, by the data tool, so that the
// holiday reminder stays quiet. A year outside the tool's calendar is left
// alone.
bool write_holidays_in_force(std::ostream& err) {
  int year = holidays_year_in_force(today_day_number());
  if (year < first_holiday_year || year > last_holiday_year) return true;
  std::ostringstream dates, messages;
  // The tool's normal output is collected and dropped; its messages are passed on just when it
  // fails.
  if (run_zeldata({"holidays", "--year", std::to_string(year)}, dates, messages) != 0) {
    err << messages.str();
    return false;
  }
  return true;
}

// A name that maps to no host path counts as no installation.
bool existing_installation() {
  std::optional<std::string> path = host_path(parameters_file);
  std::error_code failure;
  return path && fs::exists(*path, failure);
}

}  // namespace

int run_init(const std::string& folder, bool force, const Launcher& launcher, std::ostream& out,
             std::ostream& err) {
  std::error_code failure;
  fs::create_directories(folder, failure);
  // Success is judged by whether the folder is there and can be entered, so the error code of the
  // creation is not consulted.
  if (!fs::is_directory(folder, failure) || chdir(folder.c_str()) != 0) {
    err << "zel init: cannot make the folder " << folder << "\n";
    return 1;
  }
  // Taken after the change of folder, so messages give the full path even when a relative one was
  // typed.
  std::string shown = fs::current_path(failure).string();
  if (existing_installation() && !force) {
    err << "zel init: " << shown << " is already an installation (it has " << parameters_file
        << "); zel init --force " << folder
        << " sets it up anew with the default settings, keeping the data\n";
    return 1;
  }
  std::string error;
  fs::create_directories(data_folder_path, failure);
  if (failure) {
    err << "zel init: cannot make the data folder " << data_folder_path << ": " << failure.message()
        << "\n";
    return 1;
  }
  if (!copy_message_files(launcher, error)) {
    err << "zel init: " << error << "\n";
    return 1;
  }
  // The set-up keeps a complete file; anew means without one. The old
  // settings come back when the set-up fails.
  std::vector<uint8_t> old_settings;
  // Stays empty when there are no old settings, which skips both setting them aside and putting
  // them back.
  std::optional<std::string> old_path =
      existing_installation() ? host_path(parameters_file) : std::nullopt;
  // The bytes are read before the file is removed, so a failed read leaves the old settings in
  // place. The error code is clear at this point, so below it tells a failed removal from a failed
  // read.
  if (old_path &&
      (!read_host_file(*old_path, old_settings, error) || !fs::remove(*old_path, failure))) {
    err << "zel init: cannot set " << *old_path
        << " aside: " << (failure ? failure.message() : error) << "\n";
    return 1;
  }
  // Holidays are written only after the set-up has succeeded. Their failure has already been
  // printed and leaves error empty, hence the test before printing.
  if (!run_first_time_setup(launcher, error) || !write_holidays_in_force(err)) {
    if (!error.empty()) err << "zel init: " << error << "\n";
    std::string kept;
    // A separate string takes this failure, as the reason for the first one has been printed
    // already.
    if (old_path && !replace_host_file(*old_path, old_settings, owner_only, kept)) {
      err << "zel init: the old settings could not be put back: " << kept << "\n";
    }
    return 1;
  }
  out << "Made an installation in " << shown << ":\n"
      << "  SYSPARMS.IDX                  the settings (zel params changes them)\n"
      << "  ZELLIB.MSG KMR.MSG ZEL.MSG    the help messages\n"
      << "  " << data_folder_path
      << "/                     the data folder (data path C:\\ZEL\\DATA)\n"
      << "Put prices into the data folder (zeldata demo "
      << (fs::path(shown) / data_folder_path).string() << " writes a demo market), then run zel in "
      << shown << ".\n";
  return 0;
}
