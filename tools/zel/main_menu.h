// The suite's main menu, on the screen of the installation it runs in.
//
// A framed menu bar across the top in the menu colours of the settings
// (Reports, Utilities, Date, Exit) opens pull-down menus of the reports
// (Expert Analysis, Long Expert List, Action List, Weighted Action List,
// Signal Review, Master Security List, and a Printed Series of the reports
// marked) and of the utilities (System Parameters, Messages, Holiday
// Designation, Color Selection). A window below shows the analysis date,
// where it comes from and the data path; Date changes it. Choosing an item
// starts the report or utilities program for it, and the menu comes back
// when the program ends, with the settings read again. F1 shows help from
// ZEL.MSG; ESC on the bar, or Exit, leaves.
#pragma once

#include "tools/zel/launcher.h"

// Returns 0 when the menu is left, exit_printout_lost (platform_start.h)
// when a program it started lost its printout.
int run_main_menu(const Launcher& launcher);
