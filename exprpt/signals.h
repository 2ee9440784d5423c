// Signals of the action lists and the signal review: the turns of the
// average spread that confirm them, and the ratings of the days they look
// at.
#pragma once

#include <cstdint>
#include <functional>

enum Signal : int16_t { no_signal = 0, up_signal = 1, down_signal = 2 };

// A rating is strong above the float nearest 0.9749 (a rating equal to it
// is not).
constexpr float strong_rating = 0.9749f;

// The upside and downside ratings of one day offset of the security loaded
// last, both indicator stages having run.
struct DayRatings {
  float upside = 0;
  float downside = 0;
};
using RatingsOfDay = std::function<DayRatings(int16_t day_offset)>;

// How a pass rates the days of its securities, by ticker. The reports use
// the expert rules for every ticker (rules_rater); a caller may give chosen
// ratings instead.
using DayRater = std::function<DayRatings(const char* ticker, int16_t day_offset)>;
DayRatings rules_ratings(int16_t day_offset);
DayRatings rules_rater(const char* ticker, int16_t day_offset);

// ER = the integer part of rating x 100 + 0.5, formed in double.
int16_t er_of(float rating);

// Looks for a turn of average_spread confirmed on day offset k = t, t - 1,
// ... while k > t - window, the most recent first: a peak on k - 1 (above
// days k and k - 2) is a down signal, a trough an up signal, and `day` is k.
// Without a turn the signal is none and `day` is t.
void detect_turn(int16_t t, Signal& signal, int16_t window, int16_t& day);
