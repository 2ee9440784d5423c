// The gateway to the virtual PC's BIOS and DOS services.
//
// A RegisterBlock is the image of the processor registers handed to and
// returned by a service: twelve 16-bit words, DS, ES, SI, DI, AH, AL, BH, BL,
// CH, CL, DH, DL, each 8-bit register in the low byte of its word.
#pragma once

#include <cstdint>

struct RegisterBlock {
  int16_t ds = 0, es = 0, si = 0, di = 0;
  int16_t ah = 0, al = 0, bh = 0, bl = 0, ch = 0, cl = 0, dh = 0, dl = 0;
};

// Calls interrupt `service` with the registers of `in` and stores all twelve
// registers it returns into `out` (which may be `in`). Returns 0 when the
// service came back with carry clear, otherwise the returned AX, or 99 when
// that AX is 0.
//
// Services: video 10h (functions 0, 1, 2, 3, 6, 7, 9, 0Ah, 0Fh), equipment
// 11h, keyboard 16h (0, 1), printer 17h (0, 1, 2), DOS 21h (19h, 2Ah, 2Ch,
// 41h, 4Eh). DS:DX of the DOS name services point at the name set with
// set_dos_name below, since the virtual PC has no segments.
//
// Keyboard function 1 reports "no keystroke waiting" (the zero flag on a PC)
// as carry set with AX 0, so bios_call returns 99; with a keystroke waiting
// it returns 0 with AH and AL as function 0 gives them, the keystroke staying.
//
// A time read (21h function 2Ch) right after a keyboard function 1 that found
// nothing is a program polling until time has passed: the front end shows
// the screen and the clock is given a moment first (a virtual clock moves on
// one tick, about 0.055 s; the system clock is slept on for 10 ms). A timed
// wait thus ends promptly and the same way every run on a virtual clock, and
// does not keep a processor busy on the system clock.
int16_t bios_call(int16_t service, const RegisterBlock& in, RegisterBlock& out);

// The zero-terminated DOS name that the next 21h function 41h or 4Eh call
// works on (the name DS:DX would point at on a PC).
void set_dos_name(const char* name);
