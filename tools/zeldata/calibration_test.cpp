// zeldata calibrate on generated markets: its counts against a direct
// computation that rates every event by loading the file for that date,
// the same figures for any number of workers, the reports unchanged, the
// command line's faults, and honesty on markets whose future is known: a
// random walk (no edge to find) and a market whose strong ratings are made
// to come true.
#include "tools/zeldata/calibration.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/indicators.h"
#include "engine/price_history.h"
#include "engine/security.h"
#include "engine/security_rating.h"
#include "engine/trading_days.h"
#include "files/blocks.h"
#include "lib/sysparms.h"
#include "tools/zeldata/calibration_run.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/zeldata_test_support.h"

namespace {

namespace fs = std::filesystem;

// EXPECT and not ASSERT, since ASSERT returns without a value and cannot stand in a function that
// returns one.
int16_t day_of(const char* iso) {
  int16_t day = 0;
  EXPECT_TRUE(iso_to_day(iso, day)) << iso;
  return day;
}

// Begins with one empty part and opens another at each separator, so empty fields survive: "a,,b"
// gives "a", "" and "b". The count of 13 fields in CSV rows with blank figures depends on this.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts(1);
  for (char c : text) {
    if (c == separator)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// The CSV rows by "horizon,table,cell".
std::map<std::string, std::vector<std::string>> csv_rows(const std::string& csv) {
  std::map<std::string, std::vector<std::string>> rows;
  std::istringstream lines(csv);
  std::string line;
  std::getline(lines, line);
  EXPECT_EQ(line, "horizon,table,cell,n,days,stated,observed,base,lift,low,high,mean_return,verdict");
  while (std::getline(lines, line)) {
    std::vector<std::string> fields = split(line, ',');
    EXPECT_EQ(fields.size(), 13u) << line;
    rows[fields[0] + "," + fields[1] + "," + fields[2]] = fields;
  }
  return rows;
}

// Runs each test with folder_ as the working folder, because the installation's SYSPARMS.IDX is
// written and removed by its bare name. The working folder and system_parameters belong to the
// whole process, so both are put back after each test.
class CalibrateTest : public ZeldataTest {
 protected:
  void SetUp() override {
    previous_ = fs::current_path();
    fs::current_path(folder_);
  }
  void TearDown() override {
    // Leaves folder_ before the base class tears down, so that its work does not happen in the
    // process's current folder.
    fs::current_path(previous_);
    // Holidays left over from one test would change which days count as trading days in the next
    // one.
    std::fill(std::begin(system_parameters.holidays), std::end(system_parameters.holidays), 0);
    ZeldataTest::TearDown();
  }

  // SYSPARMS.IDX in the current folder with these holidays.
  void write_parameters(const std::vector<int16_t>& holidays) {
    uint8_t block[block_size] = {};
    build_default_block(block, 'C', 3, 1, colour_defaults);
    // Writes every holiday slot of the default block, two bytes each, with 0 in those past the end
    // of the list; dates beyond holiday_count are dropped.
    for (int i = 0; i < holiday_count; ++i)
      put_s16(block, holidays_offset + 2 * i,
              i < static_cast<int>(holidays.size()) ? holidays[static_cast<size_t>(i)] : 0);
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before a command opens it.
    std::ofstream("SYSPARMS.IDX", std::ios::binary)
        .write(reinterpret_cast<const char*>(block), block_size);
  }

  void demo(std::vector<std::string> options) {
    std::vector<std::string> words{"demo", data()};
    words.insert(words.end(), options.begin(), options.end());
    ASSERT_EQ(run(words), 0) << err_;
  }

  // Hands back the exit status instead of asserting it, because the fault cases expect 1 or 2. The
  // command's output is then found in out_ and err_.
  int calibrate(std::vector<std::string> options) {
    std::vector<std::string> words{"calibrate", data()};
    words.insert(words.end(), options.begin(), options.end());
    return run(words);
  }

  // The rated securities of the data folder in list order.
  std::vector<CalibrationSecurity> rated() {
    std::string error;
    EXPECT_TRUE(use_data_folder(data(), error)) << error;
    std::vector<CalibrationSecurity> securities;
    EXPECT_GT(open_security_list(), 0);
    char key[security_key_size] = "";
    SecurityRecord record{};
    // The walk starts with F and goes on with N while the result is above 0; each step's ticker is
    // taken from key.
    for (int16_t found = security_op("F", key, record); found > 0;
         found = security_op("N", key, record)) {
      char name[price_file_name_size];
      EXPECT_TRUE(price_file_name(data_file("").c_str(), key, name));
      // A security without a host path stays in the list with an empty path, which
      // calibrate_security answers with "no price file", so positions in the list do not shift.
      if (is_rated(record)) securities.push_back({key, host_path(name).value_or("")});
    }
    close_security_list();
    return securities;
  }

  fs::path previous_;
};

// ---- the direct computation ----

// An event as the reports would have rated it on its day, with its
// outcomes.
struct DirectEvent {
  // The position in the list of securities, used only to group events.
  int security;
  int16_t day;
  float upside, downside;
  std::vector<std::pair<int16_t, int16_t>> rules;  // identifier, code
  std::vector<double> returns;                      // by horizon, NaN for none
};

// Serves both to pick the event days and to count forward to an outcome, so the two share one
// meaning of a trading day. The close is looked at only after holds_prices has accepted the
// record.
bool trades(const PricedDay& priced) {
  return day_code(priced.day) < 5 && holds_prices(priced.record) &&
         price_value(priced.record.close) > 0;
}

// Rates each day through rate_ticker, the reports' own route, and finds outcomes by walking the
// file, so it shares neither the event search nor the sums with run_calibration. It needs the data
// folder set, which rated() does, and the holidays in system_parameters. It leaves analysis_date
// changed.
std::vector<DirectEvent> direct_events(const std::vector<CalibrationSecurity>& securities,
                                       const CalibrationSettings& settings) {
  std::vector<DirectEvent> events;
  for (size_t s = 0; s < securities.size(); ++s) {
    PriceFileContents contents;
    bool short_file = false;
    std::string error;
    // A file that does not read gives no events, but s still counts it, so the security numbers
    // remain list positions.
    if (read_price_file(securities[s].path, contents, short_file, error) != PriceFileRead::read)
      continue;
    for (size_t i = 0; i < contents.days.size(); ++i) {
      const PricedDay& priced = contents.days[i];
      if (priced.day < settings.from || priced.day > settings.to || !trades(priced)) continue;
      // The date passes to rate_ticker through this global, and the window comes back through
      // price_window, so it must be set before the call and the window checked before the next
      // one.
      analysis_date = priced.day;
      const SecurityRating rating = rate_ticker(securities[s].ticker.c_str());
      // A close above 0 in slot 0 means that the window reaches back its full length. The negated
      // comparison would turn away NaN as well.
      if (rating.outcome != RatingOutcome::rated || !(price_window.close[0] > 0)) continue;
      EXPECT_EQ(price_window.day[PriceWindow::slots - 1], priced.day);
      DirectEvent event{static_cast<int>(s), priced.day, rating.upside_rating, rating.downside_rating, {}, {}};
      for (int16_t id : rating.rule_ids)
        if (id != 0 && id != no_rule_fired)
          event.rules.push_back({id, likelihood_code(id, latest_day_offset)});
      const double close = price_value(priced.record.close);
      for (int h : settings.horizons) {
        double r = NAN;
        // Each later trading day takes one off, and the day that brings the count to 0 sets r,
        // which ends the loop. The order of the && matters: weekends and holidays must not reach
        // the decrement. If the file ends first, r stays NaN.
        int left = h;
        for (size_t j = i + 1; j < contents.days.size() && std::isnan(r); ++j)
          if (trades(contents.days[j]) && --left == 0)
            r = price_value(contents.days[j].record.close) / close - 1;
        // Added even when NaN, so that returns[h] always belongs to horizons[h].
        event.returns.push_back(r);
      }
      events.push_back(event);
    }
  }
  return events;
}

// One observation of a cell: its groups, its 0/1 outcome, what was stated
// and the return.
struct Observation {
  int security;
  int16_t day;
  // 1 when the event went the way of the cell's side: a rise in upside cells, a fall in downside
  // cells.
  int y;
  double stated;
  double r;
};

// The cell's figures straight from the definitions.
CalibrationCell direct_cell(const std::vector<Observation>& cell, double base) {
  CalibrationCell figures;
  figures.n = static_cast<int64_t>(cell.size());
  std::map<int, double> by_security, by_day;
  double hits = 0, stated = 0, returns = 0;
  for (const Observation& o : cell) {
    hits += o.y;
    stated += o.stated;
    returns += o.r;
  }
  // Returns before any division by n. The zeros and the missing interval are also what the tally
  // must show for an empty band.
  if (cell.empty()) return figures;
  const double n = static_cast<double>(cell.size()), p = hits / n;
  double event_squares = 0;
  for (const Observation& o : cell) {
    // Residuals are summed within a group before they are squared, so outcomes that move together
    // widen the interval. Two hits on one day with p = 0.5 give 1 squared = 1, while as separate
    // events they give 0.25 + 0.25 = 0.5.
    by_security[o.security] += o.y - p;
    by_day[o.day] += o.y - p;
    event_squares += (o.y - p) * (o.y - p);
  }
  // Divides by g - 1, so it may be called only with two or more groups. Two groups with sums 1 and
  // -1 among n = 4 events give 2 / 1 x 2 / 16 = 0.25.
  auto variance = [n](const std::map<int, double>& groups) {
    double squares = 0;
    for (const auto& [key, sum] : groups) squares += sum * sum;
    const double g = static_cast<double>(groups.size());
    return g / (g - 1) * squares / (n * n);
  };
  figures.days = static_cast<int>(by_day.size());
  figures.securities = static_cast<int>(by_security.size());
  figures.stated = stated / n;
  figures.observed = p;
  figures.lift = p - base;
  figures.mean_return = returns / n;
  if (figures.days >= 2 && figures.securities >= 2) {
    const double v_day = variance(by_day), v_security = variance(by_security);
    // Each event's own square is contained in both the day and the security variance, so it is
    // taken off once, with n groups of one event.
    double v = v_day + v_security - n / (n - 1) * event_squares / (n * n);
    // The difference can fall to 0 or below in small cells; the larger variance then keeps the
    // square root real. When all outcomes are equal every residual is 0, and the interval shrinks
    // to the lift itself.
    if (v <= 0) v = std::max(v_day, v_security);
    figures.has_interval = true;
    figures.low = figures.lift - 1.96 * std::sqrt(v);
    figures.high = figures.lift + 1.96 * std::sqrt(v);
  }
  return figures;
}

void expect_same_cell(const CalibrationCell& direct, const CalibrationCell& tallied,
                      const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(tallied.n, direct.n);
  EXPECT_EQ(tallied.days, direct.days);
  EXPECT_EQ(tallied.securities, direct.securities);
  EXPECT_EQ(tallied.has_interval, direct.has_interval);
  // The direct figure comes first in each pair. The tolerance covers the last digits, which may
  // differ because the two sides add in different ways.
  for (auto [a, b] : {std::pair{direct.stated, tallied.stated}, {direct.observed, tallied.observed},
                      {direct.lift, tallied.lift}, {direct.mean_return, tallied.mean_return},
                      {direct.low, tallied.low}, {direct.high, tallied.high}})
    EXPECT_NEAR(b, a, 1e-12);
  // The count is judged first, so an interval from 29 events earns no verdict of its own. An
  // interval that only touches 0 is no edge, since both comparisons are strict.
  const bool enough = direct.n >= 30 && direct.days >= 2 && direct.securities >= 2;
  const Verdict verdict = !enough                ? Verdict::too_few
                          : direct.low > 0  ? Verdict::beats_base
                          : direct.high < 0 ? Verdict::worse_than_base
                                            : Verdict::no_edge;
  EXPECT_EQ(tallied.verdict, verdict);
}

// A small market with a holiday stored on a day that trades in its files,
// a security with a short history, and a period whose last events have no
// outcome at the longer horizons: every figure of the tally equals the
// direct computation's.
TEST_F(CalibrateTest, CountsEqualADirectComputation) {
  const int16_t holiday = day_of("2024-05-15");  // a Wednesday the demo trades on
  write_parameters({holiday});
  demo({"--securities", "13", "--years", "2", "--end", "2024-06-28"});
  // The calibration and the direct rating are called here without the command line, so the holiday
  // must be set in system_parameters by hand; the other slots are cleared.
  for (int i = 0; i < holiday_count; ++i) system_parameters.holidays[i] = i == 0 ? holiday : 0;
  CalibrationSettings settings;
  settings.from = day_of("2024-04-01");
  settings.to = day_of("2024-06-28");
  settings.horizons = {1, 5, 20};
  // Above 0, so that some events are flat: a return of 0.003 is neither up nor down. The two base
  // rates then need not add up to 1, and each is checked on its own.
  settings.threshold = 0.004;
  const std::vector<CalibrationSecurity> securities = rated();
  ASSERT_EQ(securities.size(), 13u);  // all stocks, SYN0012 with a short history
  // One job takes the path without threads; the test of several job counts covers the queue.
  const CalibrationFigures figures = run_calibration(securities, settings, 1, [](int, const std::string&) {}).figures;
  const std::vector<DirectEvent> events = direct_events(securities, settings);

  EXPECT_EQ(figures.events, static_cast<int64_t>(events.size()));
  // Guards against a market so small that the comparisons would hold with next to nothing in them.
  EXPECT_GT(figures.events, 400);
  std::set<int> with_events;
  for (const DirectEvent& e : events) {
    with_events.insert(e.security);
    EXPECT_NE(e.day, holiday);
  }
  EXPECT_EQ(figures.securities_with_events, static_cast<int>(with_events.size()));
  EXPECT_LT(with_events.size(), securities.size());  // the short history has no full window
  ASSERT_EQ(figures.horizons.size(), 3u);
  for (size_t h = 0; h < 3; ++h) {
    const HorizonFigures& tallied = figures.horizons[h];
    std::vector<Observation> all;
    std::array<std::vector<Observation>, band_count> upside, downside;
    std::map<int16_t, std::pair<std::vector<Observation>, std::vector<Observation>>> rules;
    double up_squares = 0, down_squares = 0;
    for (const DirectEvent& e : events) {
      const double r = e.returns[h];
      // Left out for this horizon only; the same event may still count at a shorter one.
      if (std::isnan(r)) continue;
      const int up = r > settings.threshold, down = r < -settings.threshold;
      all.push_back({e.security, e.day, up, 0, r});
      upside[static_cast<size_t>(rating_band(e.upside))].push_back({e.security, e.day, up, e.upside, r});
      downside[static_cast<size_t>(rating_band(e.downside))].push_back(
          {e.security, e.day, down, e.downside, r});
      for (auto [id, code] : e.rules) {
        // A code packs both likelihoods into its decimal digits: 6535 gives trunc(65.35) / 100 =
        // 0.65 up and 6535 % 100 = 35, so 0.35 down.
        rules[id].first.push_back({e.security, e.day, up, std::trunc(code / 100.0) / 100.0, r});
        rules[id].second.push_back({e.security, e.day, down, (code % 100) / 100.0, r});
      }
      const double u = e.upside, d = e.downside;
      up_squares += (u - up) * (u - up);
      down_squares += (d - down) * (d - down);
    }
    const double n = static_cast<double>(all.size());
    double ups = 0, downs = 0;
    // Counted from the events again because the observations in `all` carry only the up outcome.
    for (const DirectEvent& e : events)
      if (!std::isnan(e.returns[h])) {
        ups += e.returns[h] > settings.threshold;
        downs += e.returns[h] < -settings.threshold;
      }
    const double base_up = ups / n, base_down = downs / n;
    EXPECT_EQ(tallied.events, static_cast<int64_t>(all.size()));
    EXPECT_NEAR(tallied.base_up, base_up, 1e-15);
    EXPECT_NEAR(tallied.base_down, base_down, 1e-15);
    // The base rate's own Brier score gives every event the same forecast. With a base rate of 0.4
    // it comes to 0.4 x 0.6 = 0.24.
    double base_up_squares = 0;
    for (const Observation& o : all) base_up_squares += (base_up - o.y) * (base_up - o.y);
    EXPECT_NEAR(tallied.upside_skill.brier, up_squares / n, 1e-12);
    EXPECT_NEAR(tallied.upside_skill.skill, 1 - (up_squares / n) / (base_up_squares / n), 1e-12);
    EXPECT_NEAR(tallied.downside_skill.brier, down_squares / n, 1e-12);
    ASSERT_EQ(tallied.upside.size(), static_cast<size_t>(band_count));
    for (int band = 0; band < band_count; ++band) {
      const std::string where = "h " + std::to_string(settings.horizons[h]) + " band " + band_name(band);
      expect_same_cell(direct_cell(upside[static_cast<size_t>(band)], base_up),
                       tallied.upside[static_cast<size_t>(band)], "upside " + where);
      expect_same_cell(direct_cell(downside[static_cast<size_t>(band)], base_down),
                       tallied.downside[static_cast<size_t>(band)], "downside " + where);
    }
    ASSERT_EQ(tallied.rule_up.size(), rules.size());
    size_t i = 0;
    // The map runs by ascending identifier, the order expected of rule_up and rule_down, so i
    // moves along with it.
    for (const auto& [id, cells] : rules) {
      EXPECT_EQ(tallied.rule_up[i].name, std::to_string(id));
      expect_same_cell(direct_cell(cells.first, base_up), tallied.rule_up[i], "rule up " + std::to_string(id));
      expect_same_cell(direct_cell(cells.second, base_down), tallied.rule_down[i],
                       "rule down " + std::to_string(id));
      ++i;
    }
    EXPECT_GT(rules.size(), 10u);
  }
  // The longest horizon loses the period's last 20 trading days.
  EXPECT_LT(figures.horizons[2].events, figures.horizons[0].events);
}

// nextafter gives the neighbouring float, so an edge is tried from both sides with nothing in
// between. 0.7f lies slightly below 0.7 in double and would land in band 6 if the edges were
// compared in double.
TEST_F(CalibrateTest, BandsByTheReportsEdges) {
  EXPECT_EQ(rating_band(0.0f), 0);
  EXPECT_EQ(rating_band(std::nextafter(0.1f, 0.0f)), 0);
  EXPECT_EQ(rating_band(0.1f), 1);
  EXPECT_EQ(rating_band(0.7f), 7);
  EXPECT_EQ(rating_band(std::nextafter(0.9f, 0.0f)), 8);
  EXPECT_EQ(rating_band(0.9f), 9);
  EXPECT_EQ(rating_band(0.9749f), 9);
  EXPECT_EQ(rating_band(std::nextafter(0.9749f, 1.0f)), 10);
  EXPECT_STREQ(band_name(9), "90-97.49");
  EXPECT_STREQ(band_name(10), "strong");
}

// The same bytes for any number of workers, text and CSV; the report that
// runs after the calibration in the same process sees what it saw before.
TEST_F(CalibrateTest, SameFiguresForAnyJobsAndTheReportsUnchanged) {
  write_parameters({});
  demo({"--securities", "40", "--years", "2", "--end", "2024-06-28"});
  ASSERT_EQ(run({"report", "expert", data(), "--date", "2024-06-28", "--csv"}), 0) << err_;
  const std::string report = out_;
  std::string csv, text;
  // The first run supplies the reference for the text and the CSV; the later ones, with 2, 3 and 8
  // workers, must repeat it byte for byte.
  for (const char* jobs : {"1", "2", "3", "8"}) {
    SCOPED_TRACE(jobs);
    ASSERT_EQ(calibrate({"--from", "2024-01-02", "--jobs", jobs, "--csv"}), 0) << err_;
    if (csv.empty()) csv = out_;
    EXPECT_EQ(out_, csv);
    ASSERT_EQ(calibrate({"--from", "2024-01-02", "--jobs", jobs}), 0) << err_;
    if (text.empty()) text = out_;
    EXPECT_EQ(out_, text);
  }
  ASSERT_EQ(run({"report", "expert", data(), "--date", "2024-06-28", "--csv"}), 0) << err_;
  EXPECT_EQ(out_, report);
  // Every horizon lists all bands, then its rules, then its two skill rows.
  const auto rows = csv_rows(csv);
  for (const char* h : {"5", "20", "60"})
    for (int band = 0; band < band_count; ++band) {
      EXPECT_TRUE(rows.count(std::string(h) + ",upside," + band_name(band))) << h << band;
      EXPECT_TRUE(rows.count(std::string(h) + ",downside," + band_name(band))) << h << band;
      EXPECT_TRUE(rows.count(std::string(h) + ",skill,upside"));
    }
  EXPECT_TRUE(rows.count("20,rule_up,151"));
  EXPECT_TRUE(rows.count("20,rule_down,151"));
  EXPECT_NE(text.find("horizon 20 trading days, 2024-01-02 to 2024-06-28"), std::string::npos) << text;
}

// The default period: up to the latest last day, from the same day a year
// before; 29 February goes back to 28 February.
TEST_F(CalibrateTest, DefaultPeriod) {
  write_parameters({});
  demo({"--securities", "12", "--years", "3", "--end", "2024-02-29"});
  ASSERT_EQ(calibrate({"--csv", "--horizons", "5"}), 0) << err_;
  ASSERT_EQ(calibrate({"--horizons", "5"}), 0) << err_;
  EXPECT_NE(out_.find("from 2023-02-28 to 2024-02-29"), std::string::npos) << out_;
  const std::string whole = out_;
  // Naming the default period outright must give the very same text.
  ASSERT_EQ(calibrate({"--horizons", "5", "--from", "2023-02-28", "--to", "2024-02-29"}), 0);
  EXPECT_EQ(out_, whole);
  // A price file that is gone is named; the others are counted.
  fs::remove(data() + "/SYN0001.DAT");
  // The status stays 0: a missing price file leads to a note in err_ and does not stop the run.
  ASSERT_EQ(calibrate({"--horizons", "5"}), 0) << err_;
  EXPECT_NE(err_.find("note: SYN0001: "), std::string::npos) << err_;
  EXPECT_NE(out_, whole);
}

// Bad command lines exit 2, a calibration with nothing to count 1, and
// neither writes anything.
TEST_F(CalibrateTest, FaultsWriteNothing) {
  write_parameters({});
  demo({"--securities", "12", "--years", "2", "--end", "2024-06-28"});
  const std::string chart = folder_ + "/chart.svg";
  // On Linux /dev/full can be opened but refuses every write for lack of space, so this case fails
  // only once the chart's bytes are written.
  fs::create_symlink("/dev/full", folder_ + "/full.svg");
  struct Case {
    std::vector<std::string> options;
    int status;
    const char* message;
  };
  // The last case uses the regular file SYSPARMS.IDX as if it were a folder. 2024-07-01 lies too
  // late only because the demo data, and with it the default end, stops at 2024-06-28.
  const Case cases[] = {
      {{"--from", "2024-06-01", "--to", "2024-05-01"}, 2, "lies after --to"},
      {{"--from", "2024-07-01"}, 2, "lies after the period's end"},
      {{"--horizons", "0"}, 2, "--horizons wants"},
      {{"--horizons", "5,,20"}, 2, "--horizons wants"},
      {{"--jobs", "0"}, 2, "--jobs wants"},
      {{"--threshold", "-1"}, 2, "--threshold wants"},
      {{"--from", "2024-13-01"}, 2, "--from wants a date"},
      {{"--to", "06/28/2024"}, 2, "--to wants a date"},
      {{"--chart", folder_ + "/chart.pdf"}, 2, "--chart wants"},
      {{"--from", "2010-01-01", "--to", "2010-12-31"}, 1, "no events from 2010-01-01"},
      {{"--chart", folder_ + "/no/such/folder/chart.svg"}, 1, "nothing written"},
      {{"--chart", folder_ + "/full.svg"}, 1, "No space left on device; nothing written"},
      {{"--chart", folder_ + "/SYSPARMS.IDX/chart.png"}, 1, "nothing written"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    // Cases without a chart of their own get one, so the check that no chart exists means
    // something for them too.
    if (std::find(options.begin(), options.end(), "--chart") == options.end()) {
      options.push_back("--chart");
      options.push_back(chart);
    }
    EXPECT_EQ(calibrate(options), c.status) << options[1];
    EXPECT_NE(err_.find(c.message), std::string::npos) << err_;
    EXPECT_EQ(out_, "");
    EXPECT_FALSE(fs::exists(chart));
  }
  // SYSPARMS.IDX is still there at this point, so the message concerns the list; only after its
  // removal below is the installation itself missing.
  fs::remove_all(data());
  make_list();
  EXPECT_EQ(calibrate({}), 1);
  EXPECT_NE(err_.find("holds no rated securities"), std::string::npos) << err_;
  fs::remove("SYSPARMS.IDX");
  EXPECT_EQ(calibrate({}), 1);
  EXPECT_NE(err_.find("no installation here"), std::string::npos) << err_;
}

TEST_F(CalibrateTest, ChartsAsSvgAndPng) {
  write_parameters({});
  demo({"--securities", "24", "--years", "2", "--end", "2024-06-28"});
  ASSERT_EQ(calibrate({"--chart", folder_ + "/r.svg", "--horizons", "5,20"}), 0) << err_;
  const std::string svg = bytes_of(folder_ + "/r.svg");
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  // The upper-case extension shows that the choice of format ignores case. A PNG file carries the
  // letters PNG in bytes 1 to 3 of its signature.
  ASSERT_EQ(calibrate({"--chart", folder_ + "/r.PNG", "--horizons", "5"}), 0) << err_;
  EXPECT_EQ(bytes_of(folder_ + "/r.PNG").substr(1, 3), "PNG");
}

// On random walks nothing in the past tells the future: the intervals of
// the cells with enough events cover 0 about as often as a 95 % interval
// should.
TEST_F(CalibrateTest, RandomWalksShowNoEdge) {
  write_parameters({});
  demo({"--securities", "120", "--years", "2", "--end", "2024-06-28", "--random-walk", "--seed", "7"});
  ASSERT_EQ(calibrate({"--csv", "--horizons", "5,20", "--from", "2023-12-01"}), 0) << err_;
  int cells = 0, covering = 0;
  for (const auto& [key, row] : csv_rows(out_)) {
    // Skill rows have no interval and rows with too few events may have none, and std::stod throws
    // on an empty field. Fields 9 and 10 are low and high, 12 is the verdict.
    if (row[1] == "skill" || row[12] == "too few") continue;
    ++cells;
    covering += std::stod(row[9]) <= 0 && std::stod(row[10]) >= 0;
  }
  ASSERT_GT(cells, 40);
  // An event counts in a band and in its rules, so the cells are not independent and their misses
  // come together; hence a bound below 95 %. Of 50 cells at least 43 must cover 0.
  EXPECT_GE(covering, 0.85 * cells) << covering << " of " << cells;
}

// A market whose future follows its strong upside ratings: random walks,
// generated day by day, each day rated with the engine; after a strong day
// the next 20 closes drift up (and the drift shapes the later windows).
// The calibration finds it: the strong band beats the base rate at h = 20.
// (The upside rating's Brier skill stays negative here: on most days the
// rating is far below the market's base rate of rises, whatever follows.)
class PlantedMarket {
 public:
  static constexpr int securities = 12;
  // rate() reads the last PriceWindow::slots bars, so warm_up + 1 must not be less than that, or
  // its unsigned subtraction would wrap round.
  static constexpr int warm_up = 360;  // trading days before the rated ones
  static constexpr int planted_days = 20;
  // Over 20 days this compounds to about 17 %, against roughly 6.7 % of noise (0.015 x sqrt(20)),
  // so most planted rises come true.
  static constexpr double planted_drift = 0.008;  // a day, on top of the walk

  explicit PlantedMarket(int16_t first_day) {
    // Only weekdays, and 760 of them; generate() cannot go beyond this calendar.
    for (int day = first_day; static_cast<int>(days_.size()) < warm_up + 400; ++day)
      if (weekday_of_day(day) < 5) days_.push_back(static_cast<int16_t>(day));
    prices_.resize(securities);
    // Every security gets its bar for day 0 here, which is why generate() starts at t = 1 and can
    // always build on p.back().
    for (auto& p : prices_) p.push_back(bar(20 + 30 * uniform(), 0));
  }

  // Adds trading days until the strong band holds at least `wanted` events
  // of at least 2 securities on at least 2 days, then the 20 days that
  // follow the last of them.
  void generate(int wanted) {
    std::vector<int> drift_left(securities, 0);
    int strong = 0, after = -1;
    std::set<int> strong_securities, strong_days;
    // `after` is -1 while strong days are still sought, becomes 20 once there are enough, and ends
    // the loop at 0. Set on day t, it reaches 0 on day t + 20, so even the last rated day has an
    // outcome at horizon 20.
    for (size_t t = 1; t < days_.size() && after != 0; ++t) {
      for (int s = 0; s < securities; ++s) {
        int& left = drift_left[static_cast<size_t>(s)];
        // Read before the counter drops, so a strong day t gives the drift to days t + 1 to t +
        // 20. Another strong day in that stretch starts the 20 days afresh.
        const double drift = left > 0 ? planted_drift : 0;
        if (left > 0) --left;
        std::vector<PricedDay>& p = prices_[static_cast<size_t>(s)];
        p.push_back(bar(price_value(p.back().record.close) * (1 + drift + 0.015 * normal()), t));
        if (t < warm_up || after >= 0 || !(rate(p) > 0.9749f)) continue;
        left = planted_days;
        ++strong;
        strong_securities.insert(s);
        strong_days.insert(static_cast<int>(t));
      }
      if (after > 0) --after;
      // Two days and two securities are the least that yield an interval; without them the verdict
      // would be "too few" however many events there are.
      if (after < 0 && strong >= wanted && strong_securities.size() >= 2 && strong_days.size() >= 2) {
        after = planted_days;
        last_rated_ = days_[t];
      }
    }
    // The loop also ends when the calendar runs out, and `after` is then not 0.
    ASSERT_EQ(after, 0) << "too few strong days: " << strong;
  }

  // Call after generate(). Each security needs both a list record and a price file under the same
  // ticker, and the header's first and last day are taken from the bars so that they agree.
  void write(const std::string& folder) {
    std::string error;
    ASSERT_TRUE(use_data_folder(folder, error)) << error;
    ASSERT_GT(open_security_list(), 0);
    for (int s = 0; s < securities; ++s) {
      char ticker[8];
      std::snprintf(ticker, sizeof ticker, "PL%02d", s);
      SecurityRecord record{};
      std::snprintf(record.symbol, sizeof record.symbol, "%s", ticker);
      std::snprintf(record.name, sizeof record.name, "PLANTED %d", s);
      std::snprintf(record.security_type, sizeof record.security_type, "S");
      std::snprintf(record.status, sizeof record.status, "A");
      char key[security_key_size];
      std::snprintf(key, sizeof key, "%s", ticker);
      ASSERT_GE(security_op("S", key, record), 0);
      PriceHeader header;
      std::snprintf(header.name, sizeof header.name, "PLANTED %d", s);
      const std::vector<PricedDay>& p = prices_[static_cast<size_t>(s)];
      header.first_day = p.front().day;
      header.last_day = p.back().day;
      ASSERT_TRUE(write_price_history((data_file(ticker) + ".DAT").c_str(), ticker, header, "S",
                                      "NY", p, error))
          << error;
    }
    close_security_list();
  }

  // The first day that generate() rates. With last_rated() it bounds the period, so the bars of
  // the warm-up and of the closing 20 days are not events.
  int16_t first_rated() const { return days_[warm_up]; }
  int16_t last_rated() const { return last_rated_; }

 private:
  // A linear congruential step modulo 2^64; its top 53 bits over 2^53 give a double from 0 up to
  // but not including 1. The constant start value makes the market the same on every run.
  double uniform() { return static_cast<double>((state_ = state_ * 6364136223846793005ull + 1442695040888963407ull) >> 11) / 9007199254740992.0; }
  // Four uniforms add up to a mean of 2 and a variance of 4 / 12, so subtracting 2 and multiplying
  // by sqrt(3) gives mean 0 and variance 1. The result stays within about 3.46 either way.
  double normal() { return (uniform() + uniform() + uniform() + uniform() - 2) * 1.7320508; }

  static StoredPrice stored(double price) {
    const double whole = std::floor(price);
    // The whole part and the ten-thousandths are stored apart: 23.4567 becomes 23 and 4567. A
    // fraction of 0.99996 would round to 10000, so it is held at 9999.
    return {static_cast<int16_t>(whole), static_cast<int16_t>(std::min(9999.0, std::round((price - whole) * 10000)))};
  }

  PricedDay bar(double close, size_t t) {
    // The lower limit keeps the close above 0, as an event requires. The upper one keeps the whole
    // part within int16_t even with the spread: 30000 x 1.006 = 30180.
    close = std::clamp(close, 1.0, 30000.0);
    const double spread = 0.006 * uniform();
    return {days_[t],
            {stored(close * (1 + spread)), stored(close * (1 - spread)), stored(close),
             static_cast<uint32_t>(50000 + 100000 * uniform())}};
  }

  // The upside rating of the latest day, as the reports would give it.
  static float rate(const std::vector<PricedDay>& p) {
    PriceWindow window;
    // The latest bar goes into the last slot and the oldest into slot 0. Prices are read back from
    // their stored form, so the rating sees the same rounding as one made from the file.
    const size_t first = p.size() - PriceWindow::slots;
    for (int slot = 0; slot < PriceWindow::slots; ++slot) {
      const DayRecord& r = p[first + static_cast<size_t>(slot)].record;
      window.day[static_cast<size_t>(slot)] = p[first + static_cast<size_t>(slot)].day;
      window.high[static_cast<size_t>(slot)] = price_value(r.high);
      window.low[static_cast<size_t>(slot)] = price_value(r.low);
      window.close[static_cast<size_t>(slot)] = price_value(r.close);
      window.volume[static_cast<size_t>(slot)] = static_cast<int32_t>(r.volume);
    }
    IndicatorSeries series;
    // Both stages must have filled the series before evaluate_rules reads it.
    compute_trend_stage(window, series);
    compute_volume_stage(window, series);
    float up = 0, neutral = 0, down = 0;
    RuleIds ids{};
    evaluate_rules(window, series, latest_day_offset, up, neutral, down, ids);
    return up;
  }

  uint64_t state_ = 12345;
  std::vector<int16_t> days_;
  std::vector<std::vector<PricedDay>> prices_;
  int16_t last_rated_ = 0;
};

TEST_F(CalibrateTest, PlantedFutureIsFound) {
  write_parameters({});
  fs::create_directory(data());
  PlantedMarket market(day_of("2020-01-06"));
  // An ASSERT inside generate() or write() leaves only that method; this wrapper stops the test
  // too, so a half-built market is not calibrated.
  ASSERT_NO_FATAL_FAILURE(market.generate(30));
  ASSERT_NO_FATAL_FAILURE(market.write(data()));
  clear_drive_folders();
  ASSERT_EQ(calibrate({"--csv", "--horizons", "20", "--from", day_to_iso(market.first_rated()),
                       "--to", day_to_iso(market.last_rated())}),
            0)
      << err_;
  auto rows = csv_rows(out_);
  // operator[] makes an empty entry when the row is missing, so the size check must come before
  // any field is read.
  const std::vector<std::string>& strong = rows["20,upside,strong"];
  ASSERT_EQ(strong.size(), 13u) << out_;
  EXPECT_GE(std::stoi(strong[3]), 30);
  EXPECT_EQ(strong[12], "beats base") << out_;
  // Field 6 is the observed share of rises, which the planted drift should push well above one
  // half.
  EXPECT_GT(std::stod(strong[6]), 0.85);
}

}  // namespace
