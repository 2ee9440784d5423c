/*
 * Turns the launcher's terminal flag and the colour count of standard output into the Display
 * value handed to the utilities program.
 */
#include "tools/zel/display.h"

#include <unistd.h>

#include "platform/terminal_type.h"

namespace {

constexpr int fewest_colours = 8;

}  // namespace

Display terminal_display(bool terminal) {
  if (!terminal) return colour_display;
  return terminal_colour_count(STDOUT_FILENO) >= fewest_colours ? colour_display
                                                                : monochrome_display;
}
