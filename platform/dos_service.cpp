/*
 * Answers DOS calls by the function number in AH and leaves the results in the register block.
 * Delete and find-first take their file name from a string that set_dos_name must fill beforehand.
 * An unknown function returns with carry clear and the registers untouched.
 */
#include "platform/dos_service.h"

#include <string>

#include "platform/clock.h"
#include "platform/dos_files.h"
#include "platform/register_pairs.h"

namespace {

// Never freed, so the name stays usable while other static objects are destroyed at exit.
std::string& dos_name() {
  static std::string& name = *new std::string;
  return name;
}

void get_date(RegisterBlock& r) {
  DateTime now = clock_now();
  set_pair(r.ch, r.cl, static_cast<uint16_t>(now.year));
  r.dh = static_cast<int16_t>(now.month);
  r.dl = static_cast<int16_t>(now.day);
  r.al = static_cast<int16_t>(now.weekday);
}

void get_time(RegisterBlock& r) {
  DateTime now = clock_now();
  r.ch = static_cast<int16_t>(now.hour);
  r.cl = static_cast<int16_t>(now.minute);
  r.dh = static_cast<int16_t>(now.second);
  r.dl = static_cast<int16_t>(now.hundredths);
}

// A DOS result: 0 for success, else a negative DOS error code.
bool report(int16_t result, RegisterBlock& r) {
  // Drops the sign, as AX carries positive codes: -2 becomes AH 0, AL 2.
  int code = result < 0 ? -result : result;
  set_pair(r.ah, r.al, static_cast<uint16_t>(code));
  return code != 0;
}

}  // namespace

void set_dos_name(const char* name) { dos_name() = name ? name : ""; }

bool dos_service(RegisterBlock& r) {
  switch (byte_of(r.ah)) {
    case 0x19: r.al = static_cast<int16_t>(current_drive() - 'A'); return false;
    case 0x2A: get_date(r); return false;
    case 0x2C: get_time(r); return false;
    case 0x41: return report(dos_delete(dos_name().c_str()), r);
    case 0x4E: return report(dos_find_first(dos_name().c_str(), pair_of(r.ch, r.cl)), r);
    default: return false;
  }
}
