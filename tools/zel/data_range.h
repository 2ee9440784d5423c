// Why the reports of the installation have no data.
#pragma once

#include <string>

#include "engine/data_range.h"

// Why the reports have no data ("" when they have).
std::string no_data_reason(const DataRange& range);
