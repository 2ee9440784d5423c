// The calibration's figures as the command writes them.
//
// Text: one block per horizon: the period, the events, securities and
// days, the base rates, the skill of both ratings, then the upside bands,
// the downside bands and the rules (two rows each: the mean up likelihood
// against the share up, the mean down likelihood against the share down),
// every row with n, stated, observed, lift, the interval, the mean return
// and the verdict, in aligned columns; rates as percentages with one
// decimal, Brier scores and skills with three.
//
// CSV: one table, horizon,table,cell,n,days,stated,observed,base,lift,low,
// high,mean_return,verdict; table upside, downside, rule_up, rule_down, then
// the horizon's two skill rows (cell upside or downside, n and days of the
// horizon's events, the Brier score in stated, the base rate's in base, the
// skill in lift). Numbers as fractions, with the digits that read back the
// same double; a figure that does not exist is left empty.
#pragma once

#include <ostream>

#include "tools/zeldata/calibration.h"

void write_calibration_text(const CalibrationFigures& figures, std::ostream& out);
void write_calibration_csv(const CalibrationFigures& figures, std::ostream& out);
