// The reliability diagram of a calibration, drawn with cairo as an SVG or a
// PNG picture 1200 pixels wide: a title line, then one square panel per
// horizon, side by side, with the stated rating (the mean rating of a
// band's events) across and the observed rate up, both 0 to 100 %: the
// diagonal (ratings that come true as often as they say), the base rate of
// each side as a dashed line, and a point for every band with events, its
// 95 % interval as a bar (the base rate plus the lift's interval) and its n
// under it; upside bands in green, downside bands in red.
#pragma once

#include <string>

#include "tools/zeldata/calibration.h"
#include "tools/zeldata/chart_canvas.h"

constexpr int reliability_width = 1200;
constexpr int reliability_height = 540;

// false, with `error`, when the label font is missing or cairo failed.
[[nodiscard]] bool draw_reliability_chart(const CalibrationFigures& figures, ChartFormat format,
                                          std::string& picture, std::string& error);
