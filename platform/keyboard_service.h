// BIOS keyboard service (interrupt 16h) of the virtual PC.
//
// Function 0 takes the oldest keystroke (AH scan code, AL character),
// waiting for one when the buffer is empty. Function 1 looks at it without
// taking it; since a RegisterBlock has no zero flag, "nothing waiting" is
// reported as carry set with AX 0 (bios_call's result 99), a waiting
// keystroke as carry clear with AH, AL as function 0 would give them.
// Every call first lets the front end hand over the keys that arrived.
#pragma once

#include "platform/bios.h"

// Returns the carry flag.
bool keyboard_service(RegisterBlock& r);

// A keystroke is waiting, or the front end can still deliver one.
bool keystroke_can_come();
