/*
 * Replays past ratings and measures how often their direction came true. security_events turns one
 * price history into events, with one return per horizon for each; CalibrationTally::add sorts
 * them into rating bands and rules, and figures() turns the sums into shares, lifts, intervals and
 * verdicts. The returns lie in one flat array, event by event, so both steps must use the same
 * settings. Each security's counts are folded into sums of squares once its events are in, so the
 * spread between securities can be worked out later without keeping them apart.
 */
#include "tools/zeldata/calibration.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/indicators.h"
#include "engine/security_rating.h"
#include "engine/trading_days.h"

namespace {

// The test is strictly greater: 0.975 is strong, while 0.97 stays in the band below.
constexpr float strong_rating = 0.9749f;  // the reports' test for a strong rating
constexpr int strong_band = band_count - 1;
constexpr int too_few_events = 30;
// The normal distribution's factor for a two-sided 95 % interval.
constexpr double interval_z = 1.96;

// The up and down likelihoods of a code W = 100 U + D, as fractions.
double up_likelihood(int16_t code) { return std::trunc(code / 100.0) / 100.0; }
// For example, 7525 states 0.75 up and 0.25 down.
double down_likelihood(int16_t code) { return (code % 100) / 100.0; }

int weekdays_from(int16_t from, int day) { return weekday_index(day) - weekday_index(from); }

// The variance of a cell's share from one grouping: G groups whose squared
// deviations from p (sum over the group of y - p) add up to `squares`.
double grouped_variance(double groups, double squares, double n) {
  // Needs at least two groups, or it divides by zero; cell_figures checks this before calling.
  return groups / (groups - 1) * squares / (n * n);
}

// Sum over groups of (S - n p)^2 from the moments sum S^2, sum S n, sum n^2.
double squares_from_moments(double s_squares, double s_by_n, double n_squares, double p) {
  // The square is multiplied out because p is known only after the last security. Two securities
  // with 3 of 4 and 1 of 4 hits have p = 0.5 and moments 10, 16 and 32: 10 - 16 + 8 = 2, the same
  // as (3 - 2)^2 + (1 - 2)^2.
  return s_squares - 2 * p * s_by_n + p * p * n_squares;
}

}  // namespace

int rating_band(float rating) {
  if (rating > strong_rating) return strong_band;
  // Tries the bands from the top down, so 0.85 stops at band 8. The limit is cast to float because
  // the float 0.7 is slightly below the double 0.7 and would otherwise land one band too low.
  // Anything under 0.1 ends in band 0.
  for (int band = strong_band - 1; band > 0; --band)
    if (rating >= static_cast<float>(band / 10.0)) return band;
  return 0;
}

const char* band_name(int band) {
  // The order must match the numbers rating_band returns, with the strong band last.
  static const char* const names[band_count] = {"0-10",  "10-20", "20-30", "30-40",
                                                "40-50", "50-60", "60-70", "70-80",
                                                "80-90", "90-97.49", "strong"};
  return names[band];
}

const char* verdict_text(Verdict verdict) {
  switch (verdict) {
    case Verdict::beats_base: return "beats base";
    case Verdict::worse_than_base: return "worse than base";
    case Verdict::no_edge: return "no edge";
    default: return "too few";
  }
}

SecurityEvents security_events(const TradingHistory& history, const CalibrationSettings& settings) {
  SecurityEvents result;
  // The entries that can be events or outcome days: those with a close.
  std::vector<int> priced;
  // Horizons are counted in these entries, so a day without a close neither becomes an event nor
  // uses up a day of the horizon.
  for (int i = 0; i < history.size(); ++i)
    if (history.close[static_cast<size_t>(i)] > 0) priced.push_back(i);
  const size_t horizon_count = settings.horizons.size();
  PriceWindow window;
  IndicatorSeries series;
  for (size_t p = 0; p < priced.size(); ++p) {
    const int entry = priced[p];
    const int day = history.day[static_cast<size_t>(entry)];
    if (day < settings.from) continue;
    // Stopping here relies on the history's days ascending. Only the event has to lie in the
    // period: its outcome may come from a close after `to`.
    if (day > settings.to) break;
    form_window(history, entry, window);
    if (!(window.close[0] > 0)) continue;  // a short history: ratings from zeros
    // The order matters: the rules and likelihood_code read the series that these two stages fill
    // from the window.
    compute_trend_stage(window, series);
    compute_volume_stage(window, series);
    CalibrationEvent event;
    event.day = static_cast<int16_t>(day);
    float neutral = 0;
    RuleIds ids{};
    evaluate_rules(window, series, latest_day_offset, event.upside_rating, neutral,
                   event.downside_rating, ids);
    for (int16_t id : ids) {
      // Empty slots and the no-rule mark are skipped, so the fired rules fill the arrays from the
      // front, with each id and its code at the same index.
      if (id == 0 || id == no_rule_fired) continue;
      event.rule_ids[static_cast<size_t>(event.rules_fired)] = id;
      event.codes[static_cast<size_t>(event.rules_fired++)] =
          likelihood_code(series, id, latest_day_offset);
    }
    result.events.push_back(event);
    const double close = history.close[static_cast<size_t>(entry)];
    for (size_t h = 0; h < horizon_count; ++h) {
      // With p = 10 and a horizon of 5, the outcome is the close of priced[15]. A close of 50
      // followed by 55 gives a return of 0.1.
      const size_t later = p + static_cast<size_t>(settings.horizons[h]);
      // When the history ends too soon, NaN holds the place, so that event e and horizon h are
      // still found at e * horizon_count + h.
      result.returns.push_back(later < priced.size()
                                   ? history.close[static_cast<size_t>(priced[later])] / close - 1
                                   : std::numeric_limits<double>::quiet_NaN());
    }
  }
  return result;
}

// Creates a page the first time one of its days is used; other pages cost only a null pointer.
// make_unique zeroes the new counts, and a page stays where it is when pages_ grows.
CalibrationTally::DayCounts& CalibrationTally::DayPages::at(int day_index) {
  const size_t page = static_cast<size_t>(day_index / page_days);
  if (page >= pages_.size()) pages_.resize(page + 1);
  if (!pages_[page]) pages_[page] = std::make_unique<std::array<DayCounts, page_days>>();
  return (*pages_[page])[static_cast<size_t>(day_index % page_days)];
}

CalibrationTally::CalibrationTally(const CalibrationSettings& settings)
    : settings_(settings),
      period_days_(std::max(0, weekdays_from(settings.from, settings.to) + 1)),
      horizons_(settings.horizons.size()),
      event_days_(static_cast<size_t>(period_days_)) {
  for (Horizon& horizon : horizons_) horizon.days.resize(static_cast<size_t>(period_days_));
}

// Adds one event to the cell's total, to the current security's counts and to its day. The first
// event of a security also enters the cell in `touched`, once, so that fold_security visits just
// the cells this security reached.
void CalibrationTally::count(Horizon& horizon, Cell& cell, int day_index, bool up, bool down,
                             double up_value, double down_value, double r) {
  for (Counts* counts : {&cell.total, &cell.security}) {
    ++counts->n;
    counts->up += up;
    counts->down += down;
  }
  DayCounts& of_day = cell.by_day.at(day_index);
  ++of_day.n;
  of_day.up += up;
  of_day.down += down;
  cell.stated_up += up_value;
  cell.stated_down += down_value;
  cell.returns += r;
  if (!cell.touched) horizon.touched.push_back(&cell);
  cell.touched = true;
}

// Closes one security. Its counts can be squared only when complete: 3 ups in 4 events add 9 to
// up_squares, 16 to n_squares and 12 to up_by_n. The counts are then cleared for the next
// security.
void CalibrationTally::fold_security(Horizon& horizon) {
  for (Cell* cell : horizon.touched) {
    const Counts& s = cell->security;
    ++cell->securities;
    cell->n_squares += s.n * s.n;
    cell->up_squares += s.up * s.up;
    cell->down_squares += s.down * s.down;
    cell->up_by_n += s.up * s.n;
    cell->down_by_n += s.down * s.n;
    cell->security = {};
    cell->touched = false;
  }
  if (!horizon.touched.empty()) ++horizon.securities;
  horizon.touched.clear();
}

// Takes all events of a security in one call; splitting them over two calls would count it as two
// independent groups. Event days must lie in the period, as security_events ensures, because they
// index the day arrays directly.
void CalibrationTally::add(const SecurityEvents& security) {
  ++rated_securities_;
  events_ += static_cast<int64_t>(security.events.size());
  if (!security.events.empty()) ++securities_with_events_;
  const size_t horizon_count = horizons_.size();
  for (size_t e = 0; e < security.events.size(); ++e) {
    const CalibrationEvent& event = security.events[e];
    const int day_index = weekdays_from(settings_.from, event.day);
    // Set before the returns are looked at, so a day counts in the overall figure even if no
    // horizon has an outcome for it.
    event_days_[static_cast<size_t>(day_index)] = true;
    for (size_t h = 0; h < horizon_count; ++h) {
      const double r = security.returns[e * horizon_count + h];
      if (std::isnan(r)) continue;
      Horizon& horizon = horizons_[h];
      // Both tests are strict: a return exactly at the threshold is neither up nor down, and with
      // a threshold of 0 neither is an unchanged close.
      const bool up = r > settings_.threshold;
      const bool down = r < -settings_.threshold;
      ++horizon.total.n;
      horizon.total.up += up;
      horizon.total.down += down;
      horizon.days[static_cast<size_t>(day_index)] = true;
      const double u = event.upside_rating, d = event.downside_rating;
      // Sums for the Brier score: a rating of 0.8 adds 0.04 when the move came and 0.64 when it
      // did not.
      horizon.upside_squares += (u - up) * (u - up);
      horizon.downside_squares += (d - down) * (d - down);
      // A band cell is read for its own side only, so the other side's stated value is passed as
      // 0. Rule cells are read for both sides and get both likelihoods.
      count(horizon, horizon.upside[static_cast<size_t>(rating_band(event.upside_rating))],
            day_index, up, down, u, 0, r);
      count(horizon, horizon.downside[static_cast<size_t>(rating_band(event.downside_rating))],
            day_index, up, down, 0, d, r);
      // One event counts under each rule that fired, so the rule cells overlap, whereas it falls
      // in one band per side.
      for (int k = 0; k < event.rules_fired; ++k) {
        const int16_t code = event.codes[static_cast<size_t>(k)];
        count(horizon, horizon.rules[event.rule_ids[static_cast<size_t>(k)]], day_index, up, down,
              up_likelihood(code), down_likelihood(code), r);
      }
    }
  }
  for (Horizon& horizon : horizons_) fold_security(horizon);
}

CalibrationCell CalibrationTally::cell_figures(const Cell& cell, const std::string& name, bool up_side,
                                               double base) const {
  CalibrationCell figures;
  figures.name = name;
  figures.n = cell.total.n;
  figures.securities = cell.securities;
  cell.by_day.each([&](const DayCounts&) { ++figures.days; });
  // Avoids dividing by zero; an empty cell keeps its name and the default figures.
  if (figures.n == 0) return figures;
  const double n = static_cast<double>(figures.n);
  const double hits = static_cast<double>(up_side ? cell.total.up : cell.total.down);
  const double p = hits / n;
  figures.stated = (up_side ? cell.stated_up : cell.stated_down) / n;
  figures.observed = p;
  figures.lift = p - base;
  figures.mean_return = cell.returns / n;
  const bool enough_groups = figures.days >= 2 && figures.securities >= 2;
  if (enough_groups) {
    double day_squares = 0;
    cell.by_day.each([&](const DayCounts& day) {
      // A day with 3 hits in 4 events and p = 0.5 deviates by 3 - 2 = 1. Events of one day tend to
      // move together, so they are summed before squaring.
      const double deviation = static_cast<double>(up_side ? day.up : day.down) - day.n * p;
      day_squares += deviation * deviation;
    });
    const double v_day = grouped_variance(figures.days, day_squares, n);
    const double v_security = grouped_variance(
        figures.securities,
        squares_from_moments(static_cast<double>(up_side ? cell.up_squares : cell.down_squares),
                             static_cast<double>(up_side ? cell.up_by_n : cell.down_by_n),
                             static_cast<double>(cell.n_squares), p),
        n);
    // The variance as if events were independent. Since a hit is 0 or 1, the squares sum to n p (1
    // - p): 60 hits in 100 give 60 * -0.2 + 36 = 24.
    const double v_event = grouped_variance(n, hits * (1 - 2 * p) + n * p * p, n);
    // Both groupings contain each event's own variance, so it is taken off once. In small samples
    // the result can drop to zero or below; the larger of the two groupings then stands in.
    double v = v_day + v_security - v_event;
    if (v <= 0) v = std::max(v_day, v_security);
    // A variance of 0.0004 gives a half width of 0.0392, so a lift of 0.05 has the interval 0.0108
    // to 0.0892 and beats the base. The base rate is treated as exact.
    const double half = interval_z * std::sqrt(std::max(v, 0.0));
    figures.has_interval = true;
    figures.low = figures.lift - half;
    figures.high = figures.lift + half;
  }
  // A cell with few events can still have an interval; only its verdict is withheld.
  if (figures.n < too_few_events || !enough_groups)
    figures.verdict = Verdict::too_few;
  else if (figures.low > 0)
    figures.verdict = Verdict::beats_base;
  else if (figures.high < 0)
    figures.verdict = Verdict::worse_than_base;
  else
    figures.verdict = Verdict::no_edge;
  return figures;
}

CalibrationFigures CalibrationTally::figures() const {
  CalibrationFigures result;
  result.from = settings_.from;
  result.to = settings_.to;
  result.threshold = settings_.threshold;
  result.rated_securities = rated_securities_;
  result.events = events_;
  result.securities_with_events = securities_with_events_;
  result.days = static_cast<int>(std::count(event_days_.begin(), event_days_.end(), true));
  for (size_t h = 0; h < horizons_.size(); ++h) {
    const Horizon& horizon = horizons_[h];
    HorizonFigures figures;
    figures.horizon = settings_.horizons[h];
    figures.events = horizon.total.n;
    figures.days = static_cast<int>(std::count(horizon.days.begin(), horizon.days.end(), true));
    figures.securities = horizon.securities;
    const double n = static_cast<double>(horizon.total.n);
    // The base rates must be ready before the cells below, whose lift is measured against them.
    // Without outcomes they keep their defaults.
    if (n > 0) {
      figures.base_up = horizon.total.up / n;
      figures.base_down = horizon.total.down / n;
      // The base rate's squares: sum of (p - y)^2 = n p^2 - 2 p sum y + sum y.
      auto skill = [n](double squares, double p, double hits) {
        RatingSkill s;
        s.brier = squares / n;
        s.base_brier = (n * p * p - 2 * p * hits + hits) / n;
        // The base score is zero when all events went the same way, and there is then nothing to
        // compare with. Otherwise a score of 0.18 against a base of 0.24 gives a skill of 0.25.
        s.has_skill = s.base_brier > 0;
        if (s.has_skill) s.skill = 1 - s.brier / s.base_brier;
        return s;
      };
      figures.upside_skill =
          skill(horizon.upside_squares, figures.base_up, static_cast<double>(horizon.total.up));
      figures.downside_skill = skill(horizon.downside_squares, figures.base_down,
                                     static_cast<double>(horizon.total.down));
    }
    // Each band gets a row even when empty, so the row index is the band number.
    for (int band = 0; band < band_count; ++band) {
      figures.upside.push_back(
          cell_figures(horizon.upside[static_cast<size_t>(band)], band_name(band), true, figures.base_up));
      figures.downside.push_back(cell_figures(horizon.downside[static_cast<size_t>(band)],
                                              band_name(band), false, figures.base_down));
    }
    // Only rules with at least one outcome at this horizon appear; rule_up and rule_down list them
    // in the same order.
    for (const auto& [id, cell] : horizon.rules) {
      figures.rule_up.push_back(cell_figures(cell, std::to_string(id), true, figures.base_up));
      figures.rule_down.push_back(cell_figures(cell, std::to_string(id), false, figures.base_down));
    }
    result.horizons.push_back(std::move(figures));
  }
  return result;
}
