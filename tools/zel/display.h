// What the utilities program is told of the display, from the terminal the
// launcher runs at: a colour display with a VGA board and a colour monitor
// when the terminal shows colours, else a monochrome one (Hercules). A
// headless run is told the colour display.
#pragma once

#include "tools/zel/command_lines.h"

Display terminal_display(bool terminal);
