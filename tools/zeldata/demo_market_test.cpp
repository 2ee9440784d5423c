/*
 * Generates synthetic markets in temporary folders and checks that equal settings give equal
 * files, and that 60 securities are enough to fire the rules and fill the reports. For the second
 * check the market is read back through the engine: the security list is walked record by record,
 * and each rated security is loaded, rated and added to one shared survey. Rating a security fills
 * the global price window and indicators, so the helpers that read them work on the security rated
 * last.
 */
#include "tools/zeldata/demo_market.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/indicators.h"
#include "engine/price_history.h"
#include "engine/rules.h"
#include "engine/security.h"
#include "engine/security_rating.h"
#include "lib/truncate.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the comparison exact; a file that cannot be opened reads as empty.
std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

DemoSettings settings_ending(const char* end, int securities) {
  DemoSettings settings;
  settings.securities = securities;
  iso_to_day(end, settings.end_day);
  return settings;
}

// Returns void because ASSERT_TRUE needs it. A failed assertion ends this helper but not the test
// that called it. The folder stays in use afterwards, which the survey test relies on to open the
// list.
void write_market(const std::string& folder, const DemoSettings& settings) {
  std::string error;
  ASSERT_TRUE(use_data_folder(folder, error)) << error;
  ASSERT_TRUE(write_demo_market(settings, error)) << error;
}

TEST(DemoMarket, IsTheSameOnEveryRun) {
  // Two folders are needed, since a market is not written where a security list already exists.
  TestFolder first_folder("zeldata_demo"), second_folder("zeldata_demo");
  const std::string first = first_folder.path().string(), second = second_folder.path().string();
  DemoSettings settings = settings_ending("2024-06-28", 16);
  write_market(first, settings);
  write_market(second, settings);
  size_t files = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(first)) {
    std::string name = entry.path().filename();
    if (name == "SECLIST.IDX") continue;  // stamped with the time of each opening
    EXPECT_EQ(bytes_of(entry.path()), bytes_of(fs::path(second) / name)) << name;
    ++files;
  }
  EXPECT_EQ(files, 18u);  // 16 price files, SECLIST.DAT and VOLSCALE.ZEL
  clear_drive_folders();
}

// The turn of the average spread the action lists look for, on the latest
// `window` days: +1 a trough (up), -1 a peak (down), 0 none.
int latest_turn(int window, int& turn_day) {
  // The middle of the three days compared is k - 1, so a turn is found one day after it happened
  // and turn_day is that later day. Window 1 tests just the latest day, window 3 the latest three.
  // Both comparisons are strict, so a flat stretch is no turn.
  for (int k = series_days - 1; k > series_days - 1 - window; --k) {
    float c = indicators.average_spread[k - 1];
    turn_day = k;
    if (c > indicators.average_spread[k] && c > indicators.average_spread[k - 2]) return -1;
    if (c < indicators.average_spread[k] && c < indicators.average_spread[k - 2]) return 1;
  }
  return 0;
}

// The rating in the turn's direction that an action list shows: the best of
// the looked-back days, dropped when the other side was higher up to it.
int listed_er(int direction, int lookback, int& opposite_er) {
  float best = 0, opposite_latest = 0;
  int best_i = 0;
  // Holds one value per looked-back day, so lookback must not exceed 40; the calls here reach at
  // most 10 + 2 = 12.
  float opposite[40] = {};
  for (int i = 0; i < lookback; ++i) {
    float up = 0, neutral = 0, down = 0;
    RuleIds ids{};
    evaluate_rules(static_cast<int16_t>(series_days - 1 - i), up, neutral, down, ids);
    float with = direction > 0 ? up : down;
    opposite[i] = direction > 0 ? down : up;
    if (i == 0) opposite_latest = opposite[i];
    // Strictly greater, so among equal ratings the most recent day is kept.
    if (with > best) {
      best = with;
      best_i = i;
    }
  }
  // Index 0 is the latest day, so this covers the days from the best one up to now. Leaving early
  // does not set opposite_er.
  for (int i = 0; i <= best_i; ++i) {
    if (opposite[i] > best) return 0;
  }
  opposite_er = truncate_to_int16(opposite_latest * 100 + 0.5);
  // Adding 0.5 before truncating rounds to the nearest: 0.876 gives 88.1, shown as 88.
  return truncate_to_int16(best * 100 + 0.5);
}

struct MarketSurvey {
  std::set<int16_t> fired;
  int rated = 0, dj = 0, sp = 0, inactive = 0, unrated_types = 0, short_histories = 0;
  int strong_up = 0, strong_down = 0, action_entries = 0, weighted_entries = 0;
};

void survey_security(const char* ticker, const SecurityRecord& record, MarketSurvey& survey) {
  // Has to come first: the price window and indicators read below are the ones this call loads.
  const SecurityRating rating = rate_security(ticker, record);
  ASSERT_EQ(rating.outcome, RatingOutcome::rated) << ticker;
  const int16_t first_day = rating.first_day, last_used = rating.last_used_day;
  EXPECT_EQ(std::string(rating.name, 10), "SYNTHETIC ") << ticker;
  ++survey.rated;
  if (std::string(record.group) == "DJ") ++survey.dj;
  if (std::string(record.group) == "SP") ++survey.sp;
  // Slots before the file's first day hold zeros, so a zero oldest close marks a history shorter
  // than the window.
  if (price_window.close[0] == 0) ++survey.short_histories;
  for (int16_t d = 4; d < series_days; ++d) {
    float up = 0, neutral = 0, down = 0;
    RuleIds ids{};
    evaluate_rules(d, up, neutral, down, ids);
    // Slots without a fired rule add the identifier 0, which the test does not ask about.
    survey.fired.insert(ids.begin(), ids.end());
    if (d >= series_days - 10 && up > 0.9749f) ++survey.strong_up;
    if (d >= series_days - 10 && down > 0.9749f) ++survey.strong_down;
  }
  int lookback = last_used - first_day >= 10 ? 10 : last_used - first_day;
  int turn_day = 0, opposite_er = 0;
  int direction = latest_turn(1, turn_day);
  if (direction != 0 && listed_er(direction, lookback, opposite_er) > opposite_er) {
    ++survey.action_entries;
  }
  direction = latest_turn(3, turn_day);
  // A turn found up to two days ago lengthens the lookback by as many days, so the days before the
  // turn stay covered.
  int er = direction ? listed_er(direction, lookback + series_days - 1 - turn_day, opposite_er) : 0;
  if (er > opposite_er && er >= 90) ++survey.weighted_entries;
}

TEST(DemoMarket, FiresEveryRuleAndGivesEveryReportEntries) {
  TestFolder temp("zeldata_demo");
  const std::string folder = temp.path().string();
  DemoSettings settings = settings_ending("2024-06-28", 60);
  write_market(folder, settings);
  // The ratings are computed as of this global date, so it is set before the first security is
  // rated.
  analysis_date = settings.end_day;
  MarketSurvey survey;
  EXPECT_GT(open_security_list(), 0);
  char key[security_key_size] = "";
  SecurityRecord record{};
  for (int16_t found = security_op("F", key, record); found > 0;
       found = security_op("N", key, record)) {
    bool rated_type = record.security_type[0] == 'S' || record.security_type[0] == 'P';
    if (record.status[0] != 'A') ++survey.inactive;
    if (!rated_type) ++survey.unrated_types;
    if (is_rated(record)) survey_security(key, record, survey);
  }
  close_security_list();

  for (int16_t id = 151; id <= 187; ++id) {
    if (id == 185) continue;  // not used
    EXPECT_EQ(survey.fired.count(id), 1u) << "rule outcome " << id << " never fired";
  }
  EXPECT_GT(survey.rated, 40);
  EXPECT_GT(survey.dj, 0);
  EXPECT_GT(survey.sp, 0);
  EXPECT_GT(survey.inactive, 0);
  EXPECT_GT(survey.unrated_types, 0);
  EXPECT_GT(survey.short_histories, 0);
  EXPECT_GT(survey.strong_up, 0);
  EXPECT_GT(survey.strong_down, 0);
  EXPECT_GT(survey.action_entries, 0);
  EXPECT_GT(survey.weighted_entries, 0);
  clear_drive_folders();
}

}  // namespace
