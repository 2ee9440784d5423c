/*
 * Sets up the virtual PC from the environment settings and winds it down at exit. platform_start
 * reads the settings, applies them and registers finish, which later works from the two paths kept
 * here. A malformed setting exits before finish is registered, so nothing is written then.
 */
#include "platform/platform_start.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/current_front_end.h"
#include "platform/dos_files.h"
#include "platform/headless_front_end.h"
#include "platform/machine.h"
#include "platform/printer_ports.h"
#include "platform/replaced_file.h"
#include "platform/screen_snapshot.h"
#include "platform/terminal_front_end.h"
#include "platform/video_service.h"

namespace {

// Allocated once and never destroyed, so the path is still usable when finish runs as an exit
// handler.
std::string& screen_file() {
  static std::string& path = *new std::string;
  return path;
}

std::string& keys_left_file() {
  static std::string& path = *new std::string;
  return path;
}

// The keys of the script the program did not take, for the program that
// started it; a script that ran out leaves the file empty.
void write_keys_left() {
  std::optional<KeyScript> left = front_end().take_script_keys();
  std::string error;
  if (!replace_file(keys_left_file(), left ? format_key_script(*left) : "", 0600, error)) {
    std::fprintf(stderr, "ZEL_KEYS_LEFT: %s\n", error.c_str());
  }
}

// The order matters: the remaining keys are taken from the front end before it is shut down, and
// the messages about the screen and the printers come after that.
void finish() {
  if (!keys_left_file().empty()) write_keys_left();
  shut_down_front_end();
  if (!screen_file().empty() && !write_screen_snapshot(machine(), screen_file())) {
    std::fprintf(stderr, "ZEL_SCREEN: cannot write \"%s\"\n", screen_file().c_str());
  }
  close_printers();
}

FrontEndMaker front_end_maker(const Settings& s, bool interactive) {
  if (s.keys || !interactive) {
    KeyScript keys = s.keys.value_or(KeyScript{});
    // The lambda holds its own copy of the keys, so it can run after the settings are gone.
    return [keys] { return std::make_unique<HeadlessFrontEnd>(keys); };
  }
  return [] { return make_terminal_front_end(); };
}

void use_clock(const std::optional<DateTime>& start) {
  if (start) use_virtual_clock(*start);
  else use_system_clock();
}

}  // namespace

bool platform_start_clock(std::string& error) {
  std::optional<DateTime> start;
  if (!read_clock_setting(std::getenv, start, error)) return false;
  use_clock(start);
  return true;
}

void apply_settings(const Settings& s, bool interactive) {
  power_on_video(machine());
  use_clock(s.clock);
  set_printer_destination(0, s.printer);
  // Old mappings go first, so a drive with an empty setting ends up without a folder. Folders are
  // indexed from A: drive C is entry 2.
  clear_drive_folders();
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string& folder = s.drive_folders[letter - 'A'];
    if (!folder.empty()) set_drive_folder(letter, folder);
  }
  set_current_drive(s.drive);
  set_screen_log(s.screen_log);
  screen_file() = s.screen_file;
  keys_left_file() = s.keys_left_file;
  use_front_end(front_end_maker(s, interactive));
}

void platform_start() {
  static bool started = false;
  if (started) return;
  started = true;
  std::string error;
  std::optional<Settings> settings = read_settings(std::getenv, error);
  if (!settings) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(2);
  }
  apply_settings(*settings, isatty(0) && isatty(1));
  std::atexit(finish);
}

void platform_start_without_screen() {
  platform_start();
  // This must follow platform_start, which fills in the path; finish skips the snapshot when it is
  // empty.
  screen_file().clear();
}
