/*
 * Walks the open security list for the report passes, looks up single records in it and works out
 * the lookback. The walk and the lookup do not open the list themselves, so an OpenSecurityList
 * has to be alive around them.
 */
#include "exprpt/security_walk.h"

#include <algorithm>

#include "files/keyed_file.h"
#include "lib/keyboard.h"

int16_t report_date = report_date_start;

bool EscapeStops::stop_requested() { return escape_pressed() == 1; }

// A list that does not open finds no security, and the walk reports none.
OpenSecurityList::OpenSecurityList() { (void)open_security_list(); }

OpenSecurityList::~OpenSecurityList() { close(); }

void OpenSecurityList::close() {
  if (open_) close_security_list();
  open_ = false;
}

bool walk_security_list(
    PassProgress& progress,
    const std::function<void(const char* ticker, const SecurityRecord&)>& visit) {
  KeyedReadAhead ahead;
  char key[security_key_size] = "";
  SecurityRecord record{};
  int16_t read = security_op("F", key, record);
  while (read > 0) {
    visit(key, record);
    read = security_op("N", key, record);
    // Asked when the next record is already read, so a stop leaves that record unvisited.
    if (progress.stop_requested()) return true;
  }
  return false;
}

SecurityRecord security_record_of(const char* ticker) {
  char key[security_key_size] = "";
  for (int i = 0; i + 1 < security_key_size && ticker[i] != '\0'; ++i) key[i] = ticker[i];
  SecurityRecord record{};
  if (security_op("G", key, record) != 1) record = SecurityRecord{};
  return record;
}

int16_t lookback_days(int16_t first_day, int16_t last_used_day) {
  // Days 100 and 400 give 10, days 100 and 105 give 5. The lower bound keeps the cast within 16
  // bits.
  const int days = static_cast<int>(last_used_day) - first_day;
  return static_cast<int16_t>(std::clamp(days, -32768, 10));
}
