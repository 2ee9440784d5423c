/*
 * Each function fills a register block, hands over a file name where it has one, and runs
 * interrupt 21h, which answers in the same block.
 */
#include "lib/dos_calls.h"

#include "platform/bios.h"
#include "platform/register_pairs.h"

namespace {

constexpr int16_t dos_service_number = 0x21;
constexpr int16_t current_drive_function = 0x19;
constexpr int16_t delete_function = 0x41;
constexpr int16_t find_first_function = 0x4E;

}  // namespace

char current_drive_letter() {
  RegisterBlock r;
  r.ah = current_drive_function;
  bios_call(dos_service_number, r, r);
  // AL counts drives from 0, so 2 gives 'C'.
  return static_cast<char>('A' + byte_of(r.al));
}

int16_t find_first_file(const char* name, int16_t attributes) {
  RegisterBlock r;
  r.ah = find_first_function;
  // DOS takes the attributes in CX.
  set_pair(r.ch, r.cl, static_cast<uint16_t>(attributes));
  set_dos_name(name);
  return bios_call(dos_service_number, r, r);
}

int16_t delete_file(const char* name) {
  RegisterBlock r;
  r.ah = delete_function;
  set_dos_name(name);
  return bios_call(dos_service_number, r, r);
}
