// DOS service (interrupt 21h) of the virtual PC.
//
// Functions: 19h current drive in AL (0 = A); 2Ah date (CX year, DH month,
// DL day, AL weekday with 0 = Sunday); 2Ch time (CH hour, CL minute, DH
// second, DL hundredths); 41h delete the file named by set_dos_name; 4Eh
// find the first file matching that name with the attributes CX. A failing
// 41h or 4Eh sets carry with the DOS error code in AX (2 file not found, 3
// path not found, 5 access denied).
#pragma once

#include "platform/bios.h"

// Returns the carry flag.
bool dos_service(RegisterBlock& r);
