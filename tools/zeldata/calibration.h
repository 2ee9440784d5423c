// Calibration of the expert ratings against what the market did next.
//
// An event is a day D of a rated security, from the period's first to its
// last day, that trades (a weekday, not a holiday, a record with a close
// above 0) and whose window for analysis date D is full (slot 0's close
// above 0). It is rated as the reports rate the latest day: the window for
// D, both indicator stages, evaluate_rules at day offset 165. Its outcome at
// horizon h is the close of the h-th trading day after D in the same file
// (the search may pass the period's end, not the header's last day); the
// return r = close(D') / close(D) - 1 in double from the two stored closes
// is up when r > threshold, down when r < -threshold, else flat. An event
// without such a day has no outcome at h and stays out of h's figures.
//
// The figures of a horizon, over its events with an outcome: the base rates
// (shares up and down); the upside bands by the upside rating u, [k / 10,
// (k + 1) / 10) for k = 0 ... 8, [0.9, 0.9749] and "strong" above 0.9749
// (edges compared as 32-bit floats), each with its events' share up; the
// downside bands the same by the downside rating with the share down; each
// rule identifier that fired (150, no rule, left out) with the mean up and
// down likelihoods of the codes it gave against its shares up and down.
// A cell's lift is its observed rate less the base rate; its interval is
// lift +- 1.96 sqrt(V), V = V_day + V_security - V_event, each
// V_G = G / (G - 1) x sum over the G groups of (sum of y - p)^2 / n^2 (y the
// 0/1 outcomes, p their mean, n their count; V_event takes each event as its
// group), max(V_day, V_security) when V <= 0; given when the cell's events
// lie on at least 2 days and in at least 2 securities. The verdict: "too
// few" (n < 30, fewer than 2 days or 2 securities), else "beats base" (the
// interval above 0), "worse than base" (below 0) or "no edge". The skill of
// a rating is 1 - B / B0, B its Brier score against the outcome and B0 the
// base rate's.
//
// Every sum in double is taken in the order the securities are added and,
// within one, by day, so the figures depend on that order only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/rules.h"
#include "engine/trading_history.h"

struct CalibrationSettings {
  int16_t from = 0;  // the period, both ends included
  int16_t to = 0;
  std::vector<int> horizons{5, 20, 60};  // trading days, ascending, each 1 or more
  double threshold = 0;                  // a fraction (0.01 for 1 %)
};

// One event: the ratings and the rules that fired with their likelihood
// codes (150 left out).
struct CalibrationEvent {
  int16_t day = 0;
  float upside_rating = 0;
  float downside_rating = 0;
  int rules_fired = 0;
  std::array<int16_t, rule_count> rule_ids{};
  std::array<int16_t, rule_count> codes{};
};

struct SecurityEvents {
  std::vector<CalibrationEvent> events;
  std::vector<double> returns;  // events x horizons, event by event; NaN for no outcome
};

// The events of one security in the period, by day.
SecurityEvents security_events(const TradingHistory& history, const CalibrationSettings& settings);

// The bands of a rating, 0 ... 10 (10 the strong band), and their names.
constexpr int band_count = 11;
int rating_band(float rating);
const char* band_name(int band);  // "0-10" ... "80-90", "90-97.49", "strong"

enum class Verdict { too_few, beats_base, worse_than_base, no_edge };
const char* verdict_text(Verdict verdict);

// One row of a table. Rates are fractions; `has_*` false leaves a figure
// blank (no events, or too few days or securities for an interval).
struct CalibrationCell {
  std::string name;  // the band's name or the rule identifier
  int64_t n = 0;
  int days = 0;
  int securities = 0;
  double stated = 0;  // the mean rating, or the mean likelihood of a rule
  double observed = 0;
  double lift = 0;
  bool has_interval = false;
  double low = 0, high = 0;
  double mean_return = 0;
  Verdict verdict = Verdict::too_few;
};

struct RatingSkill {
  double brier = 0;       // the rating's Brier score
  double base_brier = 0;  // the base rate's
  bool has_skill = false;  // B0 > 0
  double skill = 0;
};

struct HorizonFigures {
  int horizon = 0;
  int64_t events = 0;  // with an outcome at this horizon
  int days = 0;
  int securities = 0;
  double base_up = 0, base_down = 0;
  RatingSkill upside_skill, downside_skill;
  std::vector<CalibrationCell> upside, downside;  // band_count each
  std::vector<CalibrationCell> rule_up, rule_down;  // by identifier, paired
};

struct CalibrationFigures {
  int16_t from = 0, to = 0;
  double threshold = 0;
  int rated_securities = 0;  // added, with or without events
  int64_t events = 0;
  int securities_with_events = 0;
  int days = 0;  // days with an event
  std::vector<HorizonFigures> horizons;
};

// Sums the events of the securities, added in list order, into the figures.
class CalibrationTally {
 public:
  explicit CalibrationTally(const CalibrationSettings& settings);
  CalibrationTally(const CalibrationTally&) = delete;  // holds pointers into itself
  CalibrationTally& operator=(const CalibrationTally&) = delete;
  void add(const SecurityEvents& security);
  CalibrationFigures figures() const;

 private:
  // The 0/1 outcomes of one cell's events, up and down side by side: the
  // counts, the sums of each group of the two groupings that need them
  // (days as an array by weekday of the period, securities as running
  // moments: sum of S^2, S n and n^2 over the groups) and the plain sums.
  struct Counts {
    int64_t n = 0, up = 0, down = 0;
  };
  // A day holds at most one event of each security.
  struct DayCounts {
    int32_t n = 0, up = 0, down = 0;
  };
  // The counts by weekday of the period, in pages made when a day of theirs
  // first has an event, so memory follows the days with events, not the
  // length of the period.
  class DayPages {
   public:
    DayCounts& at(int day_index);
    template <class Visit>
    void each(Visit visit) const {  // the days with an event, in order
      for (const auto& page : pages_)
        if (page)
          for (const DayCounts& day : *page)
            if (day.n > 0) visit(day);
    }

   private:
    static constexpr int page_days = 256;
    std::vector<std::unique_ptr<std::array<DayCounts, page_days>>> pages_;
  };
  struct Cell {
    Counts total;
    DayPages by_day;
    Counts security;  // of the security being added
    int securities = 0;
    int64_t n_squares = 0, up_squares = 0, down_squares = 0, up_by_n = 0, down_by_n = 0;
    double stated_up = 0, stated_down = 0;  // sums of the ratings or likelihoods
    double returns = 0;
    bool touched = false;
  };
  struct Horizon {
    Counts total;
    std::vector<bool> days;
    int securities = 0;
    double upside_squares = 0, downside_squares = 0;  // of rating - outcome
    std::array<Cell, band_count> upside, downside;
    std::map<int16_t, Cell> rules;
    std::vector<Cell*> touched;
  };

  void count(Horizon& horizon, Cell& cell, int day_index, bool up, bool down, double up_value,
             double down_value, double r);
  void fold_security(Horizon& horizon);
  CalibrationCell cell_figures(const Cell& cell, const std::string& name, bool up_side,
                               double base) const;

  CalibrationSettings settings_;
  int period_days_ = 0;  // weekdays of the period
  std::vector<Horizon> horizons_;
  int rated_securities_ = 0;
  int64_t events_ = 0;
  int securities_with_events_ = 0;
  std::vector<bool> event_days_;
};
