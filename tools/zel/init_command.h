// zel init DIR [--force]: a new installation in DIR (made when missing):
// the message files, the data folder ZEL/DATA, and SYSPARMS.IDX written by
// the utilities program's own first-time set-up (its data path C:\ZEL\DATA
// is the data folder, drive C being the installation folder), with the
// exchange holidays of this year. An existing installation is refused
// unless --force is given; --force sets it up anew and keeps the data.
#pragma once

#include <ostream>
#include <string>

#include "tools/zel/launcher.h"

int run_init(const std::string& folder, bool force, const Launcher& launcher, std::ostream& out,
             std::ostream& err);
