#include "platform/machine.h"

Machine& machine() {
  // Never destroyed, so that exit handlers can still show the final screen.
  static Machine& the_machine = *new Machine;
  return the_machine;
}
