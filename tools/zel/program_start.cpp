/*
 * Starts a child process and waits for it, after settling who owns the terminal and the scripted
 * keys. The mode picks the preparation: give up the terminal, pass the remaining keys through the
 * environment and a temporary file, or do neither. All three then meet in spawn_and_wait, which
 * builds the arguments and environment, shields the launcher from terminal signals and turns the
 * wait status into one number.
 */
#include "tools/zel/program_start.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/current_front_end.h"
#include "platform/key_script.h"

extern char** environ;

namespace {

// The launcher's environment with the changes made, as NAME=value texts.
std::vector<std::string> child_environment(const std::vector<EnvironmentChange>& changes) {
  // Inherited variables named in the changes are dropped first and the new values added after, so
  // a changed name does not also appear with its old value. A change without a value is thereby an
  // unset.
  std::vector<std::string> variables;
  for (char** v = environ; *v != nullptr; ++v) {
    std::string variable = *v;
    std::string name = variable.substr(0, variable.find('='));
    bool changed = false;
    for (const EnvironmentChange& c : changes) changed = changed || c.name == name;
    if (!changed) variables.push_back(variable);
  }
  for (const EnvironmentChange& c : changes) {
    if (c.value) variables.push_back(c.name + "=" + *c.value);
  }
  return variables;
}

// The list points into the strings, so texts must outlive it and stay unmodified while it is used.
// The closing null is what exec-style calls take as the end.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> list;
  for (std::string& text : texts) list.push_back(text.data());
  list.push_back(nullptr);
  return list;
}

// The launcher ignores the terminal's interrupt and quit signals while the
// program runs, as a shell does for a command it waits for; the program
// starts with their default actions.
class SignalsWhileWaiting {
 public:
  // The previous actions are saved here and put back by the destructor, so every way out of
  // spawn_and_wait restores them.
  SignalsWhileWaiting() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGINT, &ignore, &interrupt_);
    sigaction(SIGQUIT, &ignore, &quit_);
  }
  ~SignalsWhileWaiting() {
    sigaction(SIGINT, &interrupt_, nullptr);
    sigaction(SIGQUIT, &quit_, nullptr);
  }

 private:
  struct sigaction interrupt_ {};
  struct sigaction quit_ {};
};

int spawn_and_wait(const std::string& path, const std::vector<std::string>& arguments,
                   const std::vector<EnvironmentChange>& changes, std::string& error) {
  // By convention the first argument is the program's own path; the caller's arguments follow it.
  std::vector<std::string> argument_texts{path};
  argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
  std::vector<std::string> environment = child_environment(changes);
  std::vector<char*> argv = pointers(argument_texts), envp = pointers(environment);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  // Ignored signals stay ignored across an exec. Since the launcher ignores the first two by the
  // time of the start, the child would inherit that unless they are reset here; SIGPIPE is reset
  // in the same way.
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGQUIT);
  sigaddset(&defaults, SIGPIPE);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // An empty mask lets the child receive signals even if the launcher has some blocked.
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  // Text still buffered here would otherwise appear after the program's own output.
  std::cout.flush();
  std::cerr.flush();
  // In place before the start, so an interrupt typed just as the child begins does not end the
  // launcher.
  SignalsWhileWaiting signals;
  pid_t child = 0;
  int failure = posix_spawn(&child, path.c_str(), nullptr, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  // posix_spawn returns its error number instead of setting errno.
  if (failure != 0) {
    error = "cannot start " + path + ": " + std::strerror(failure);
    return -1;
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    // A wait broken off by a signal is simply taken up again; other failures give up on the
    // child's status.
    if (errno != EINTR) {
      error = "lost " + path + ": " + std::strerror(errno);
      return -1;
    }
  }
  // An interrupted program gives 128 + 2 = 130, as in a shell.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WEXITSTATUS(status);
}

// A private file that the program writes its left-over keys into.
std::string keys_left_file(std::string& error) {
  std::string pattern = (std::filesystem::temp_directory_path() / "zel-keys-XXXXXX").string();
  // mkstemp creates the file for the owner alone and writes the real name over the X's in pattern.
  // Only the name is needed, so the descriptor is closed at once; the caller removes the file.
  int fd = mkstemp(pattern.data());
  if (fd < 0) {
    error = "cannot make a temporary file for the keys: " + std::string(std::strerror(errno));
    return "";
  }
  close(fd);
  return pattern;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program with the launcher's remaining keys and takes back what it
// left. Keys that do not read back (a damaged file) count as none left.
int run_with_keys_handed_on(const std::string& path, const std::vector<std::string>& arguments,
                            std::vector<EnvironmentChange> changes, std::string& error) {
  KeyScript keys = front_end().take_script_keys().value_or(KeyScript{});
  std::string left_file = keys_left_file(error);
  if (left_file.empty()) return -1;
  // The changes were taken by value, so these additions stay out of the caller's list.
  changes.push_back({"ZEL_KEYS", format_key_script(keys)});
  changes.push_back({"ZEL_KEYS_LEFT", left_file});
  int status = spawn_and_wait(path, arguments, changes, error);
  std::string why;
  // The file has to be read before it is removed; the keys then go back to the launcher's front
  // end for its next reads.
  std::optional<KeyScript> left = parse_key_script(file_text(left_file), why);
  std::filesystem::remove(left_file);
  front_end().give_script_keys(left.value_or(KeyScript{}));
  return status;
}

}  // namespace

int run_program(const std::string& path, const std::vector<std::string>& arguments,
                ProgramKeys keys, const std::vector<EnvironmentChange>& changes,
                std::string& error) {
  switch (keys) {
    case ProgramKeys::terminal:
      // The terminal must be given back before the child starts, or both would hold it at once.
      shut_down_front_end();
      return spawn_and_wait(path, arguments, changes, error);
    case ProgramKeys::handed_on:
      return run_with_keys_handed_on(path, arguments, changes, error);
    case ProgramKeys::own:
      break;
  }
  return spawn_and_wait(path, arguments, changes, error);
}
