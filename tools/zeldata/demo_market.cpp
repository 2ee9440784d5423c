/*
 * Generates a synthetic market and writes it as price files, a security list and volume scales.
 * write_demo_market works out the trading days once, then make_security builds each security from
 * its index and the seed, with price_days turning the daily plans of plan_day into prices and
 * volumes. Each security has its own Random, passed by reference, so adding, dropping or moving a
 * draw changes the numbers that follow it. The list must be open while records are added, and they
 * are added between keyed_begin_changes and keyed_end_changes; the scales follow once the list is
 * closed.
 */
#include "tools/zeldata/demo_market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/price_file.h"
#include "engine/security.h"
#include "engine/trading_days.h"
#include "files/keyed_file.h"
#include "lib/dates.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/exchange_holidays.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/list_access.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/volume_scales_file.h"

namespace {

// SplitMix64: the same numbers on every platform.
struct Random {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Keeps the top 53 bits and scales them by 2 to the power -53, which gives a value from 0 up to
  // but not including 1.
  double uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  // About normal, mean 0 and deviation 1, from basic arithmetic only.
  double normal() { return (uniform() + uniform() + uniform() + uniform() - 2.0) * 1.7320508; }
};

// The order matters: make_security casts an index to this type and uses it to pick from
// behaviour_names, so both lists and behaviour_count change together.
enum Behaviour { trend_up, trend_down, topping, basing, gapping, pullback_up, rally_down, breakout };
constexpr int behaviour_count = 8;
const char* const behaviour_names[behaviour_count] = {
    "TREND UP", "TREND DOWN", "TOPPING", "BASING", "GAPPER", "PULLBACK", "BEAR RALLY", "BREAKOUT"};

// What one day does: drift of the close, its noise, a gap at the open,
// where the close sits in the day's range (+1 at the high, -1 at the low,
// 0 anywhere) and a volume factor.
struct DayPlan {
  double drift = 0;
  double noise = 0.015;
  double gap = 0;
  int close_place = 0;
  double volume = 1;
};

// The plan of the day `k` trading days before the last one.
DayPlan plan_day(Behaviour behaviour, int k, int shift, Random& random) {
  DayPlan plan;
  switch (behaviour) {
    case trend_up: plan.drift = 0.0012; break;
    case trend_down: plan.drift = -0.0010; break;
    // `k` counts down to 0 on the last day, so the turn comes 80 trading days before the end. A
    // history of 81 days or fewer shows only the part after it.
    case topping: plan.drift = k > 80 ? 0.003 : -0.003; plan.noise = 0.018; break;
    case basing: plan.drift = k > 80 ? -0.003 : 0.003; plan.noise = 0.018; break;
    case gapping:
      plan.noise = 0.012;
      if (random.uniform() < 0.06) plan.gap = (random.uniform() < 0.5 ? -1 : 1) * (0.02 + 0.03 * random.uniform());
      break;
    case breakout: {
      bool rising = k > 83;
      plan.drift = rising ? 0.003 : -0.003;
      plan.noise = 0.01;
      // Every ninth day is a jump on heavy volume. The last one up is at k = 85 and the first one
      // down at k = 76, either side of the turn at 83.
      if (k % 9 == 4) {
        plan.drift = rising ? 0.04 : -0.04;
        plan.volume = 3.5;
      }
      break;
    }
    case pullback_up:
    case rally_down: {
      // A strong trend closing near its highs (lows) on heavy volume, three
      // sharp days against it on light volume, then back with the trend.
      double sign = behaviour == pullback_up ? 1 : -1;
      // `shift` of 0 to 2 moves the pattern back from the end: with 0 the strong day j == 0 is the
      // last day, with 2 it is followed by two quiet days, j = -1 and -2.
      int j = k - shift;
      plan.noise = 0.004;
      plan.close_place = static_cast<int>(sign);
      if (j > 70) {
        plan.drift = 0.001 * sign;
        plan.noise = 0.012;
        plan.close_place = 0;
      } else if (j > 7) {
        plan.drift = 0.006 * sign;
        plan.volume = 1.5;
      } else if (j > 4) {
        // Covers j = 7, 6 and 5. The close moves to the opposite end of the range, so a pullback
        // closes near its lows.
        plan.drift = -0.055 * sign;
        plan.close_place = -plan.close_place;
        plan.volume = 0.4;
      } else if (j > 0) {
        plan.drift = 0.012 * sign;
        plan.volume = 0.6;
      } else if (j == 0) {
        plan.drift = 0.08 * sign;
        plan.volume = 1.5;
      } else {
        plan.drift = 0.002 * sign;
        plan.noise = 0.008;
      }
      break;
    }
  }
  return plan;
}

// Rounds to the nearest sixteenth: 10.30 * 16 is 164.8, which becomes 165. The clamp keeps a price
// from reaching zero and its whole part within int16_t.
int64_t sixteenths(double price) { return std::clamp<int64_t>(static_cast<int64_t>(price * 16 + 0.5), 1, 30000 * 16); }

StoredPrice stored(int64_t sixteenths) {
  // The fraction is in ten-thousandths, 625 for each sixteenth: 165 becomes 10 and 3125, that is
  // 10.3125.
  return {static_cast<int16_t>(sixteenths / 16), static_cast<int16_t>(sixteenths % 16 * 625)};
}

struct Security {
  std::string ticker;
  SecurityRecord record{};
  std::vector<PricedDay> days;
};

std::vector<PricedDay> price_days(Behaviour behaviour, int shift, const std::vector<int16_t>& trading,
                                  bool random_walk, Random& random) {
  double close = 10 + 140 * random.uniform();
  double base_volume = 20000 + 780000 * random.uniform();
  // Falling securities start higher, between 25 and 375, which leaves them room to decline.
  if (behaviour == trend_down || behaviour == rally_down) close *= 2.5;
  std::vector<PricedDay> days;
  days.reserve(trading.size());
  int last = static_cast<int>(trading.size()) - 1;
  for (int t = 0; t <= last; ++t) {
    // A random walk takes the default plan, with no drift or gap, and makes none of plan_day's
    // draws.
    DayPlan plan = random_walk ? DayPlan{} : plan_day(behaviour, last - t, shift, random);
    double open = close * (1 + plan.gap + 0.002 * random.normal());
    double next = std::clamp(open * (1 + plan.drift + plan.noise * random.normal()), 1.0, 30000.0);
    double spread = plan.noise * 0.8;
    double high = std::max(open, next) * (1 + spread * random.uniform());
    double low = std::min(open, next) * (1 - spread * random.uniform());
    // A close near the high is made by pulling the high down to just above the close, not by
    // moving the close. The next line does the reverse for the low.
    if (plan.close_place > 0) high = next * (1 + 0.1 * spread * random.uniform());
    if (plan.close_place < 0) low = next * (1 - 0.1 * spread * random.uniform());
    // Measured from the previous close, so a gap counts too; `close` must therefore be replaced
    // only after this. A move of 4% multiplies the volume by 1.6, and from 6% on the factor stays
    // at 1.9.
    double move = next / close - 1;
    double volume = base_volume * (0.6 + 0.8 * random.uniform()) * plan.volume *
                    (1 + std::min(3.0, std::abs(move) / 0.02) * 0.3);
    close = next;
    // Only the stored copy is rounded. The walk goes on from the exact close, so rounding errors
    // do not add up from day to day.
    int64_t c = sixteenths(close);
    PricedDay day;
    day.day = trading[static_cast<size_t>(t)];
    day.record.close = stored(c);
    // max and min are taken on the rounded values, so the stored low, close and high are in order.
    day.record.high = stored(std::max(sixteenths(high), c));
    day.record.low = stored(std::min(sixteenths(low), c));
    // The factors above allow at most about 7.4 million, so the cap is not reached as they stand.
    day.record.volume = static_cast<uint32_t>(std::min(volume, 16777215.0));
    days.push_back(day);
  }
  return days;
}

// Cuts the text to size - 1 characters and ends it with a zero. Callers pass sizeof of the field,
// which works only while the field is an array.
void set_text(char* field, size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

Security make_security(int i, const std::vector<int16_t>& trading, const DemoSettings& settings) {
  const uint64_t start = settings.seed * 0x100000001B3ull + static_cast<uint64_t>(i) * 0x9E3779B97F4A7C15ull;
  // The usual market's securities start one step apart in the same stream
  // (each security's numbers are another's, shifted); the random walks
  // start at a scrambled point each, so that they are independent.
  Random random{settings.random_walk ? Random{start}.next() : start};
  Behaviour behaviour = static_cast<Behaviour>(i % behaviour_count);
  // Changes after each full round of behaviours: the pullbacks at i = 5, 13 and 21 get shifts 0, 1
  // and 2.
  int shift = (i / behaviour_count) % 3;
  Security security;
  char text[40];
  std::snprintf(text, sizeof text, "SYN%04d", i + 1);
  // The ticker and symbol are copied out before `text` is used again for the name.
  security.ticker = text;
  SecurityRecord& record = security.record;
  set_text(record.symbol, sizeof record.symbol, text);
  std::snprintf(text, sizeof text, "SYNTHETIC %s %04d",
                settings.random_walk ? "RANDOM WALK" : behaviour_names[behaviour], i + 1);
  set_text(record.name, sizeof record.name, text);
  // The remainders spread the attributes over the list: i = 14 is the first index, i = 8 the first
  // P and i = 17 the first inactive record.
  set_text(record.security_type, sizeof record.security_type,
           i % 15 == 14 ? "I" : i % 10 == 8 ? "P" : "S");
  static const char* const markets[] = {"NY", "NY", "AM", "OT"};
  set_text(record.market, sizeof record.market, markets[i % 4]);
  set_text(record.group, sizeof record.group, i % 5 == 0 ? "DJ" : i % 5 == 1 ? "SP" : "");
  set_text(record.op, sizeof record.op, i % 3 == 0 ? "O" : "");
  set_text(record.status, sizeof record.status, i % 20 == 17 ? "I" : "A");

  std::vector<int16_t> own = trading;
  if (i % 12 == 11) {
    // Short histories have 30 to 279 days: i = 11 gives 30 + 407 % 250 = 187. The oldest days are
    // dropped, so these securities still end on the market's last day, and min keeps the erase
    // within the vector.
    size_t length = std::min(own.size(), static_cast<size_t>(30 + (i * 37) % 250));
    own.erase(own.begin(), own.end() - static_cast<std::ptrdiff_t>(length));
  }
  security.days = price_days(behaviour, shift, own, settings.random_walk, random);
  // Needs at least one day, which the check of the trading days in write_demo_market ensures.
  set_text(record.first_date, sizeof record.first_date, day_to_text(own.front()));
  return security;
}

int year_of(int16_t day) {
  int16_t year = 0, month = 0, day_of_month = 0;
  day_to_date(day, year, month, day_of_month);
  return year;
}

// The weekdays from `first` to `last` that are not exchange holidays.
std::vector<int16_t> trading_days(int16_t first, int16_t last) {
  std::vector<int16_t> holidays;
  // Both end years are included, since a range may begin or end in the middle of a year.
  for (int year = year_of(first); year <= year_of(last); ++year) {
    std::vector<int16_t> of_year = exchange_holidays(year);
    holidays.insert(holidays.end(), of_year.begin(), of_year.end());
  }
  std::vector<int16_t> days;
  // An int counter can step past `last` even when that is the largest int16_t, where a counter of
  // that type would wrap.
  for (int day = first; day <= last; ++day) {
    if (weekday_of_day(day) >= 5) continue;
    if (std::find(holidays.begin(), holidays.end(), day) != holidays.end()) continue;
    days.push_back(static_cast<int16_t>(day));
  }
  return days;
}

bool write_security(const Security& security, std::string& error) {
  char name[price_file_name_size];
  if (!price_file_name(data_file("").c_str(), security.ticker.c_str(), name)) {
    error = "the ticker " + security.ticker + " cannot name a price file";
    return false;
  }
  PriceHeader header;
  set_text(header.name, sizeof header.name, security.record.name);
  // front() and back() need a history that is not empty.
  header.first_day = security.days.front().day;
  header.last_day = security.days.back().day;
  return write_price_history(name, security.ticker.c_str(), header, security.record.security_type,
                             security.record.market, security.days, error);
}

}  // namespace

bool write_demo_market(const DemoSettings& settings, std::string& error) {
  // Years count as 365 days, so three years go back 1095 days whatever the leap years. The sum is
  // done in int and held at first_iso_day before it is narrowed.
  int first = std::max<int>(first_iso_day, settings.end_day - settings.years * 365);
  std::vector<int16_t> trading = trading_days(static_cast<int16_t>(first), settings.end_day);
  if (trading.size() < 2) {
    error = "the demo market needs at least two trading days";
    return false;
  }
  if (open_security_list() <= 0) {
    error = "cannot create " + shown_path(data_file("SECLIST.DAT"));
    close_security_list();
    return false;
  }
  // The whole list is one change: one journal, the files opened once.
  bool written = keyed_begin_changes();
  // When the change is refused the loop below does not run, and this text is what the caller gets.
  if (!written) error = refused_change_text();
  std::vector<VolumeScaleEntry> scales;
  for (int i = 0; written && i < settings.securities; ++i) {
    Security security = make_security(i, trading, settings);
    // The price file comes before the list record, so a security whose file could not be written
    // is not added to the list.
    written = write_security(security, error);
    scales.push_back(VolumeScaleEntry{security.ticker, 1});
    char key[security_key_size];
    set_text(key, sizeof key, security.ticker.c_str());
    if (written && security_op("S", key, security.record) < 0) {
      error = "the index of the security list is full";
      written = false;
    }
  }
  // The call stands first so that it runs even after a failure; testing `written` second keeps an
  // earlier error text from being replaced.
  if (!keyed_end_changes() && written) {
    error = refused_change_text();
    written = false;
  }
  close_security_list();
  // The volumes are shares (at most a few million a day); the scales are
  // kept after the files, which hold shares before as after.
  if (written &&
      !change_volume_scales(
          [&](VolumeScaleEntries& entries) {
            // Reached only when all price files and the whole list were written. All scales go in
            // through one call, each with the factor 1.
            for (const VolumeScaleEntry& entry : scales) set_volume_scale(entries, entry);
            return true;
          },
          error)) {
    error = std::string("cannot write ") + volume_scales_name + ": " + error;
    written = false;
  }
  return written;
}
