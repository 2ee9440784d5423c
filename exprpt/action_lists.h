// The Action List and the Weighted Action List, from one pass over the
// security list. For each active stock the trend stage alone looks for a
// fresh turn of the average spread; only then the volume stage and the
// day-by-day ratings run. The Action List names every turn of the latest day
// whose ER in its direction beats the opposite ER; the Weighted Action List
// takes turns of the last three days with an ER of 90 or more, weights them
// by two volume measures, sorts them strongest first and closes with the
// "Up - Down Signal Ratio" of the strong ones. The output stage prints or
// shows them (exprpt/action_pages.h).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/security.h"
#include "exprpt/security_walk.h"
#include "exprpt/signals.h"

struct ActionEntry {
  Signal signal = no_signal;
  float weight = 0;  // Weighted Action List only
  char ticker[9] = "";
  char op[2] = "";
  char name[36] = "";
  char wt_text[3] = "";  // the 0 ... 99 weight, Weighted Action List only
  char signal_text[5] = "";
  char er_text[12] = "";     // the ER and its marker ("100 **" at most)
  char price_text[16] = "";  // the latest close
  float close = 0;           // the latest close that price_text writes
};

// The run's counts and ranges; the weight ranges and the strong counts are
// the Weighted Action List's.
struct ActionRun {
  int16_t count = 0;
  float up_maximum = -1000.0f, up_minimum = 1000.0f;
  float down_maximum = -1000.0f, down_minimum = 1000.0f;
  int16_t strong_up = 0, strong_down = 0;
  char ratio_text[48] = "";
};

// Program-wide, reset at the start of every pass and freed at the end of the
// report: the listed entries, in security-list order (Action List) or by
// weight, largest first, equal weights in arrival order (Weighted Action
// List).
extern std::vector<ActionEntry> action_entries;
extern ActionRun action_run;

// What the pass shows: each active stock as it is reached, then either its
// entry or that it is not listed; at the end the ratio of the weighted list.
class ActionPassProgress : public PassProgress {
 public:
  virtual void security_shown(const char* /*ticker*/, const SecurityRecord&) {}
  virtual void entry_listed(const ActionEntry&) {}
  virtual void security_not_listed() {}
  virtual void ratio_shown(const char* /*ratio_text*/) {}
};

// weighted 0: the Action List, 1: the Weighted Action List. ask_output 1
// asks for printer or screen; 0 prints at once, without the printer check
// and reset (as a series does). 1 when the user stopped it, else 0.
int16_t action_list_report(int16_t weighted, int16_t ask_output);

// The pass over the open security list, into action_entries and action_run
// (weights scaled, ratio text made). true when the progress stopped it.
bool action_list_pass(int16_t weighted, ActionPassProgress& progress,
                      const DayRater& rater = rules_rater);

// Frees the entries of the run.
void free_action_entries();

// The signal of the loaded security at day offset t over `lookback_days`
// days: a turn (window 3 weighted, 1 plain), its ER (the best rating in its
// direction since the turn's window began) and the opposite ER of day t.
// The signal is dropped when the opposite rating beat the best on any day
// up to the best one.
void find_signal(int16_t weighted, int16_t t, int16_t lookback_days, Signal& signal, int16_t& er,
                 int16_t& opposite_er, const RatingsOfDay& ratings);

// The wt of every entry, 0 to 99 as text, from its weight within the range
// of its direction; 99 when that range is narrower than 0.1 either way.
void scale_weights(std::vector<ActionEntry>& entries, float up_maximum, float up_minimum,
                   float down_maximum, float down_minimum);

// The ER as text and its marker: " **" after 100, "  **" after 98 or 99,
// "  *" after 95 to 97. requires: room for 12 characters.
void action_er_text(int16_t er, char* text);
