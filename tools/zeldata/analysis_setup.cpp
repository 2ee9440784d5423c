/*
 * Keeps nothing of the unpacked fields: they go out of scope on return, and what lasts is what
 * unpack_parameters sets elsewhere.
 */
#include "tools/zeldata/analysis_setup.h"

#include "engine/price_history.h"
#include "lib/sysparms.h"

bool load_installation_holidays() {
  uint8_t block[512] = {};
  if (read_parameters_block(block) <= 0) return false;
  FieldBuffers fields{};
  unpack_parameters(block, fields, 0);
  return true;
}

const char* load_failure_text(int16_t result) {
  switch (result) {
    case price_file_unopened:
      return "the price file does not open";
    case no_close_by_analysis_date:
      return "no trading day with a positive close from the first day up to the date";
    // Catches every other code, so pass only failures.
    default:
      return "the file's first day equals its last day";
  }
}
