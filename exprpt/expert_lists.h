// The Expert Analysis and the Long Expert List, from one pass over the
// security list: every active stock is rated for the latest day and ranked
// at once into the lists of exprpt/ranking.h (the Expert Analysis: upside
// rating, price changes, volume accumulation, the "SP" group, downside
// rating, volume distribution and the "DJ" group up and down, 12 each; the
// Long Expert List: the 50 best upside and downside ratings). The output
// stage prints the lists or shows them page by page (exprpt/expert_pages.h).
#pragma once

#include <cstdint>

#include "engine/security.h"
#include "exprpt/security_walk.h"

constexpr int16_t expert_list_length = 12;
constexpr int16_t long_list_length = 50;

// What the pass shows: each active stock as it is reached, and its two
// ratings when its prices loaded.
class ExpertPassProgress : public PassProgress {
 public:
  virtual void security_shown(const SecurityRecord&) {}
  virtual void ratings_shown(float /*upside*/, float /*downside*/) {}
};

// long_list 0: the Expert Analysis, 1: the Long Expert List. ask_output 1
// asks for printer or screen at the end; 0 prints at once. Returns 1 when
// the user stopped it (ESC while computing or printing, or giving up at the
// printer check), else 0.
int16_t expert_rating_report(int16_t long_list, int16_t ask_output);

// The pass over the open security list: resets the ranking table, its
// ranges and report_date, then rates and ranks every active stock whose
// prices load. Returns true when the progress stopped it.
bool expert_rating_pass(int16_t long_list, ExpertPassProgress& progress);

// Ranks the loaded security `ticker` of `group` at day offset d, with its
// upside and downside ratings already scaled as ER x 100 + 0.5.
void record_security(int16_t long_list, int16_t d, float up_er, float down_er, const char* ticker,
                     const char* group);
