// The Master Security List: every record of the security list in key order,
// whatever its status or type, with all eight fields as stored, printed
// straight away 50 to a page under a header with today's date.
#pragma once

#include <cstdint>

// 1 when the user gave up at the printer check; otherwise 0, also when ESC
// ended the listing early (the page is still ejected).
int16_t master_security_list_report();

// The header of page p; it takes 5 lines of the page.
void print_master_header(int16_t page);
