/*
 * Locates the suite's programs and message files, preferring those beside the running executable
 * over the configured prefix, and starts a program with the key handling that fits the run.
 */
#include "tools/zel/launcher.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "tools/zel/installation.h"
#include "tools/zel/program_start.h"

namespace fs = std::filesystem;

namespace {

// The link gives an absolute path, so it still holds after the launcher changes folder. An empty
// path means the link could not be read.
fs::path own_folder() {
  std::error_code failure;
  fs::path self = fs::read_symlink("/proc/self/exe", failure);
  return failure ? fs::path() : self.parent_path();
}

bool present(const fs::path& path) {
  std::error_code failure;
  return fs::exists(path, failure);
}

// Each program is looked for on its own. The prefix path is returned untested; run_suite_program
// checks it before a start.
std::string program(const fs::path& beside, const char* name) {
  if (!beside.empty() && present(beside / name)) return (beside / name).string();
  return (fs::path(ZEL_INSTALL_PREFIX) / "bin" / name).string();
}

}  // namespace

Launcher find_launcher(bool terminal) {
  fs::path beside = own_folder();
  Launcher launcher;
  launcher.exprpt = program(beside, "exprpt");
  launcher.sysutil = program(beside, "sysutil");
  fs::path shared = beside / ".." / "share" / "zel";
  // The first message file stands for the whole set. With the executable in /opt/x/bin, the folder
  // tried is /opt/x/bin/../share/zel, which is then normalized to /opt/x/share/zel.
  if (beside.empty() || !present(shared / message_files[0])) {
    shared = fs::path(ZEL_INSTALL_PREFIX) / "share" / "zel";
  }
  launcher.message_folder = shared.lexically_normal().string();
  launcher.terminal = terminal;
  return launcher;
}

int run_suite_program(const Launcher& launcher, const std::string& path,
                      const std::vector<std::string>& arguments, std::string& error) {
  // Checked ahead of the start so that a missing program gets advice on installing it rather than
  // a bare system error.
  if (access(path.c_str(), X_OK) != 0) {
    error = "the program " + path +
            " is not there: install the suite (cmake --install) or run "
            "the zel of a build";
    return -1;
  }
  ProgramKeys keys = launcher.terminal ? ProgramKeys::terminal : ProgramKeys::handed_on;
  return run_program(path, arguments, keys, {}, error);
}
