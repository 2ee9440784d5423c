// What the commands that rate securities as the reports do share: the
// installation's holidays and the reasons a price history does not load.
#pragma once

#include <cstdint>

// The holidays of SYSPARMS.IDX in the current folder, when there is one;
// the programs' holiday reminder is not shown. false when there is none.
bool load_installation_holidays();

// Why load_price_history gave `result` (one of its failures).
const char* load_failure_text(int16_t result);
