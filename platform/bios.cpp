#include "platform/bios.h"

#include "platform/clock.h"
#include "platform/current_front_end.h"
#include "platform/dos_service.h"
#include "platform/keyboard_service.h"
#include "platform/machine.h"
#include "platform/printer_ports.h"
#include "platform/register_pairs.h"
#include "platform/video_service.h"

namespace {

// True after a keyboard look (16h function 1) that found nothing: a time
// read (21h function 2Ch) right after it is a program polling until time has
// passed, so the clock is given a moment to move on.
bool& after_empty_look() {
  static bool flag = false;
  return flag;
}

bool run_service(int service, RegisterBlock& r) {
  switch (service) {
    case 0x10: video_service(r); return false;
    case 0x11: set_pair(r.ah, r.al, machine().equipment_word); return false;
    case 0x16: return keyboard_service(r);
    case 0x17: printer_service(r); return false;
    case 0x21: return dos_service(r);
    default: return false;
  }
}

}  // namespace

int16_t bios_call(int16_t service, const RegisterBlock& in, RegisterBlock& out) {
  RegisterBlock r = in;
  int function = byte_of(r.ah);
  clock_ticks();
  if (service == 0x21 && function == 0x2C && after_empty_look()) {
    front_end().waiting(machine(), 0);
    clock_idle();
  }
  bool carry = run_service(service, r);
  after_empty_look() = service == 0x16 && function == 0x01 && carry;
  out = r;
  if (!carry) return 0;
  uint16_t ax = pair_of(r.ah, r.al);
  return ax == 0 ? 99 : static_cast<int16_t>(ax);
}
