// BIOS video service (interrupt 10h) of the virtual PC.
//
// Functions: 0 set mode (AL; all pages cleared to blanks in attribute 07h
// unless bit 7 of AL is set, cursors home, page 0 active, default cursor
// shape), 1 cursor shape (CH start line, bit 5 hides; CL end line), 2 set
// cursor (BH page, DH row, DL column), 3 get cursor (DH, DL, and the shape in
// CH, CL), 6 and 7 scroll the active page's window CH,CL to DH,DL up or down
// by AL lines (0 or more than the window's height blanks it) filling with
// blanks in attribute BH, 9 write character AL with attribute BL CX times
// from page BH's cursor (10 keeps the attributes); the cursor stays and the
// cells run on into the next rows up to the end of the page. 0Fh gives AL
// mode, AH columns, BH active page. Other functions change nothing.
#pragma once

#include "platform/bios.h"
#include "platform/machine.h"

// Carries out the function in AH; the video service never sets carry.
void video_service(RegisterBlock& r);

// The state the PC starts a program in: mode 3 just set. The front end is
// not told (a program that never draws never has its screen shown).
void power_on_video(Machine& m);
