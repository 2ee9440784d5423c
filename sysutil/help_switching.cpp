/*
 * Saves the selected help file's name before selecting the library's, so that restore_help can
 * reopen it; there is one buffer, so switches do not nest.
 */
#include "sysutil/help_switching.h"

#include <cstdio>

#include "lib/help.h"

namespace {

char remembered[help_file_name_size] = "";

}  // namespace

void switch_to_library_help() {
  std::snprintf(remembered, sizeof remembered, "%s", help_file_name);
  if (remembered[0] != '\0') show_help(-1);
  select_help_file(library_help_file);
  show_help(0);
}

void restore_help() {
  show_help(-1);
  if (remembered[0] == '\0') return;
  select_help_file(remembered);
  show_help(0);
}
