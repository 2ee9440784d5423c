// The Holiday Designation form: the ten days on which the exchanges are
// closed (eight named holidays and two free ones), edited as dates and kept
// as day numbers in the holiday settings. A day number of 0 or below is no
// date and shows empty. The caller writes the settings to SYSPARMS.IDX.
#pragma once

void holiday_designation();
