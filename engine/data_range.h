// What the data folder holds for the reports: its active securities
// (status "A") whose price file has a readable header, with the earliest
// first day and the latest last day among them.
#pragma once

#include <cstdint>

struct DataRange {
  bool has_security_list = false;  // SECLIST.DAT and SECLIST.IDX exist
  int securities = 0;              // active, with a price file that reads
  int16_t first_day = 0;
  int16_t last_day = 0;
};

// Walks the security list of system_parameters.data_path. Nothing is
// created or changed.
DataRange read_data_range();
