// zeldata chart on a window built to a known shape: the close rises by 1/16
// every weekday, the high and low lie 1/4 around it, the volume is steady,
// and one day opens a gap of 3 above the day before (the gap rule fires
// there, upwards).
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/price_history.h"
#include "engine/security_rating.h"
#include "engine/trading_days.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"
#include "platform/special_files_test_support.h"
#include "tools/zeldata/analysis_setup.h"
#include "tools/zeldata/chart_data.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/iso_date.h"
#include "tools/zeldata/price_file_writer.h"
#include "tools/zeldata/security_chart.h"
#include "tools/zeldata/zeldata.h"

namespace {

namespace fs = std::filesystem;

constexpr int weekdays = 400;
constexpr int gap_weekday = 360;  // the 361st weekday opens the gap
constexpr double gap = 3;
constexpr int late_weekdays = 66;  // a history that starts inside the analysed days
constexpr int flat_weekdays = 15;  // and keeps its first close that long

// Splits a price into its whole part and ten-thousandths: 20.0625 becomes 20 and 625. The prices
// here are multiples of 1/16, which a double holds exactly, so nothing is lost in the rounding.
StoredPrice stored(double price) {
  int whole = static_cast<int>(std::floor(price));
  return {static_cast<int16_t>(whole), static_cast<int16_t>(std::lround((price - whole) * 10000))};
}

class ChartCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(data_);
    std::string error;
    ASSERT_TRUE(use_data_folder(data_, error)) << error;
    ASSERT_TRUE(iso_to_day("1990-01-01", first_day_));  // a Monday
    std::vector<PricedDay> days;
    int16_t day = first_day_;
    for (int i = 0; i < weekdays; ++i, ++day) {
      while (weekday_of_day(day) >= 5) ++day;
      double close = 20 + i / 16.0 + (i >= gap_weekday ? gap : 0);
      if (i == gap_weekday) gap_day_ = day;
      days.push_back({day, {stored(close + 0.25), stored(close - 0.25), stored(close), 50000}});
    }
    last_day_ = days.back().day;
    PriceHeader header;
    std::strcpy(header.name, "STEADY RISE WITH A GAP");
    header.first_day = first_day_;
    header.last_day = last_day_;
    ASSERT_TRUE(
        write_price_history(data_file("RISE.DAT").c_str(), "RISE", header, "S", "NY", days, error))
        << error;
    // LATE: the last late_weekdays of them, the first flat_weekdays at one close.
    std::vector<PricedDay> late(days.end() - late_weekdays, days.end());
    for (int i = 0; i < late_weekdays; ++i) {
      double close = 20 + (i < flat_weekdays ? 0 : (i - flat_weekdays + 1) / 8.0);
      late[size_t(i)].record = {stored(close + 0.25), stored(close - 0.25), stored(close), 50000};
    }
    header.first_day = late.front().day;
    ASSERT_TRUE(
        write_price_history(data_file("LATE.DAT").c_str(), "LATE", header, "S", "NY", late, error))
        << error;
    clear_drive_folders();
  }
  void TearDown() override { clear_drive_folders(); }

  // Keeps the error text for the test to look at; standard output is dropped.
  int run(std::vector<std::string> words) {
    std::ostringstream out, err;
    int status = run_zeldata(words, out, err);
    err_ = err.str();
    return status;
  }

  int chart(const std::string& symbol, const std::string& file) {
    return run({"chart", data_, symbol, "--date", day_to_iso(last_day_), "-o", file});
  }

  // The chart's data as the command takes it from the engine.
  ChartData loaded(const char* symbol = "RISE") {
    std::string error;
    EXPECT_TRUE(use_data_folder(data_, error)) << error;
    load_installation_holidays();
    analysis_date = last_day_;
    SecurityRating rating = rate_ticker(symbol);
    EXPECT_EQ(rating.outcome, RatingOutcome::rated);
    return chart_of_loaded_security(symbol, rating.name, 1);
  }

  int gap_offset(const ChartData& chart) {
    for (int d = 0; d < series_days; ++d) {
      if (chart.days[size_t(d)].day == gap_day_) return d;
    }
    // ADD_FAILURE does not leave the function, so a value is still returned and the test goes on,
    // already marked as failed.
    ADD_FAILURE() << "the gap day is not in the window";
    return 0;
  }

  // Must stay above data_: members are initialised in the order they are declared, and data_ is
  // built from this folder.
  TestFolder temp_{"zeldata_chart"};
  std::string data_ = (temp_ / "data").string();
  std::string err_;
  int16_t first_day_ = 0, last_day_ = 0, gap_day_ = 0;
};

// A PNG read back for looking at single pixels. It owns the cairo surface. For a file that cannot
// be read cairo hands out a surface in an error state, not a null pointer, so loaded() has to be
// asked before any pixel is.
struct Pixels {
  explicit Pixels(const std::string& png)
      : image(cairo_image_surface_create_from_png(png.c_str())) {
    cairo_surface_flush(image);
  }
  ~Pixels() { cairo_surface_destroy(image); }
  bool loaded() const { return cairo_surface_status(image) == CAIRO_STATUS_SUCCESS; }
  int width() const { return cairo_image_surface_get_width(image); }
  int height() const { return cairo_image_surface_get_height(image); }
  // Whether the pixel holding the point is within a small distance of the
  // colour. A line 2 pixels wide covers that pixel whole.
  bool is(double x, double y, const ChartColour& c) const {
    // The stride counts bytes, so the row is found on the byte pointer before the cast to 32-bit
    // pixels. The point must lie inside the picture; there is no range check.
    const uint8_t* row = cairo_image_surface_get_data(image) +
                         static_cast<long>(std::floor(y)) * cairo_image_surface_get_stride(image);
    uint32_t pixel = reinterpret_cast<const uint32_t*>(row)[static_cast<long>(std::floor(x))];
    double r = ((pixel >> 16) & 0xFF) / 255.0, g = ((pixel >> 8) & 0xFF) / 255.0,
           b = (pixel & 0xFF) / 255.0;
    // 0.12 is about 30 of 255 steps in each channel, room for blended edges while the chart's
    // colours stay apart.
    return std::abs(r - c.red) < 0.12 && std::abs(g - c.green) < 0.12 &&
           std::abs(b - c.blue) < 0.12;
  }
  cairo_surface_t* image;
};

TEST_F(ChartCommand, PngShowsTheCloseWhereThePricesPutItAndTheGapsMark) {
  std::string png = (temp_ / "rise.png").string();
  ASSERT_EQ(chart("RISE", png), 0) << err_;
  Pixels pixels(png);
  ASSERT_TRUE(pixels.loaded());
  EXPECT_EQ(pixels.width(), chart_width);
  EXPECT_EQ(pixels.height(), chart_height);
  // The expected places come from chart_layout for the same data, so the pixels show whether the
  // drawing follows the layout.
  const ChartData data = loaded();
  const ChartLayout layout = chart_layout(data);
  const int g = gap_offset(data);
  // The steady rise puts the close on a straight line apart from the gap.
  EXPECT_NEAR(layout.price_y(data.days[10].close) - layout.price_y(data.days[11].close),
              layout.price_y(20) - layout.price_y(20 + 1 / 16.0), 1e-3);
  // Takes days near both ends and on both sides of the gap. The probes 25 pixels above and below
  // show that the colour belongs to a line and does not fill the area.
  for (int d : {2, 30, 80, g - 1, g, g + 1, 150, 164}) {
    double x = layout.day_x(d), y = layout.price_y(data.days[size_t(d)].close);
    EXPECT_TRUE(pixels.is(x, y, close_colour)) << "day offset " << d;
    EXPECT_FALSE(pixels.is(x, y - 25, close_colour)) << "day offset " << d;
    EXPECT_FALSE(pixels.is(x, y + 25, close_colour)) << "day offset " << d;
  }
  // The gap day's mark: green under its bar.
  const double x = layout.day_x(g), low = layout.price_y(data.days[size_t(g)].low);
  bool marked = false;
  // One pixel of the mark's colour within 16 below the low is enough, so the mark's exact shape
  // and distance are left open.
  for (double y = low; y < low + 16; ++y) marked = marked || pixels.is(x, y, up_mark_colour);
  EXPECT_TRUE(marked);
}

TEST_F(ChartCommand, SvgMarksEveryDayARuleFiredWithItsRatingsInTheTitle) {
  std::string svg_file = (temp_ / "rise.svg").string();
  ASSERT_EQ(chart("RISE", svg_file), 0) << err_;
  std::ifstream in(svg_file);
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("width=\"1200px\" height=\"800px\""), std::string::npos);
  const ChartData data = loaded();
  const ChartLayout layout = chart_layout(data);
  const int g = gap_offset(data);
  const ChartDay& gap_day = data.days[size_t(g)];
  // The gap rule must be the only one for a rise that day; a change of the test prices that fires
  // another stops the test here.
  ASSERT_EQ(gap_day.up_rules, std::vector<int16_t>{169});

  // Captures the side, the left edge and the title. The pattern depends on the order of the
  // attributes, with class first and x next.
  const std::regex mark(
      "<rect class=\"mark (up|down)\" x=\"([0-9.]+)\"[^>]*><title>([^<]*)</title>");
  size_t up = 0, down = 0;
  bool gap_marked = false;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), mark); it != std::sregex_iterator();
       ++it) {
    const std::smatch& m = *it;
    (m[1] == "up" ? up : down) += 1;
    // rfind with position 0 looks only at the start, so the title has to begin with the gap day's
    // date.
    if (m[1] == "up" && m[3].str().rfind(day_to_iso(gap_day_), 0) == 0) {
      gap_marked = true;
      // The captured x is the left edge, 5 units left of the day's centre.
      EXPECT_NEAR(std::stod(m[2]) + 5, layout.day_x(g), 0.01);
      char ratings[64];
      // Adding 0.005 before the cut to whole percent rounds to the nearest: 0.456 gives 46, where
      // the cut alone would give 45.
      std::snprintf(ratings, sizeof ratings, "ER up %d, neutral %d, down %d",
                    int((gap_day.upside_rating + 0.005) * 100),
                    int((gap_day.neutral_rating + 0.005) * 100),
                    int((gap_day.downside_rating + 0.005) * 100));
      EXPECT_NE(m[3].str().find(ratings), std::string::npos) << m[3];
      EXPECT_NE(m[3].str().find("169 price gap up"), std::string::npos) << m[3];
    }
  }
  EXPECT_TRUE(gap_marked);
  size_t expected_up = 0, expected_down = 0;
  for (const ChartDay& day : data.days) {
    // Adds one for a day with any rule on that side, however many fired; a day with rules on both
    // sides counts once in each.
    expected_up += !day.up_rules.empty();
    expected_down += !day.down_rules.empty();
  }
  EXPECT_EQ(up, expected_up);
  EXPECT_EQ(down, expected_down);
}

TEST_F(ChartCommand, ErrorsWriteNoFile) {
  std::string png = (temp_ / "out.png").string();
  EXPECT_EQ(chart("NONE", png), 1);
  EXPECT_NE(err_.find("NONE does not load (-1): the price file does not open; no chart written"),
            std::string::npos)
      << err_;
  EXPECT_EQ(run({"chart", data_, "RISE", "--date", "1989-12-29", "-o", png}), 1);
  EXPECT_NE(err_.find("RISE does not load (-2)"), std::string::npos) << err_;
  EXPECT_FALSE(fs::exists(png));

  std::ofstream(png) << "old";
  EXPECT_EQ(chart("NONE", png), 1);
  std::ifstream in(png);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
            "old");

  EXPECT_EQ(chart("RISE", (temp_ / "missing" / "x.svg").string()), 1);
  EXPECT_NE(err_.find("cannot be written"), std::string::npos) << err_;
  EXPECT_EQ(chart("RISE", (temp_ / "out.jpg").string()), 2);
  EXPECT_EQ(run({"chart", data_, "RISE", "--date", day_to_iso(last_day_)}), 2);
  EXPECT_EQ(run({"chart", data_, "RISE", "--date", "2024-02-30", "-o", png}), 2);
  EXPECT_EQ(run({"chart", data_, "RISE", "--date", day_to_iso(last_day_), "-o"}), 2);
  EXPECT_EQ(run({"chart", (temp_ / "nowhere").string(), "RISE", "--date", day_to_iso(last_day_),
                 "-o", (temp_ / "x.svg").string()}),
            1);
  EXPECT_FALSE(fs::exists(temp_ / "x.svg"));
  EXPECT_FALSE(fs::exists(temp_ / "out.jpg"));
}

// Without --date, the chart of the security's last day (as explain).
TEST_F(ChartCommand, WithoutADateTheLastDay) {
  // PNG: an SVG holds ids that count up within the process.
  std::string dated = (temp_ / "dated.png").string(), plain = (temp_ / "plain.png").string();
  ASSERT_EQ(chart("RISE", dated), 0) << err_;
  ASSERT_EQ(run({"chart", data_, "RISE", "-o", plain}), 0) << err_;
  std::ifstream a(dated), b(plain);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>()),
            std::string((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>()));
  EXPECT_EQ(run({"chart", data_, "NONE", "-o", plain}), 1);
  EXPECT_NE(err_.find("cannot open"), std::string::npos) << err_;
}

// -o never renames over what is not a plain file: a FIFO is refused before
// any work, a character device gets the picture in place.
TEST_F(ChartCommand, OutputThatIsNoPlainFile) {
  std::string fifo = (temp_ / "fifo.svg").string();
  ASSERT_TRUE(make_fifo(fifo));
  PathIdentity before = path_identity(fifo);
  EXPECT_EQ(chart("RISE", fifo), 2);
  EXPECT_EQ(err_, "zeldata chart: -o " + fifo + " is a FIFO (a named pipe), not a file\n");
  EXPECT_EQ(path_identity(fifo), before);
  std::string device = (temp_ / "null.svg").string();
  if (!make_null_device(device)) GTEST_SKIP() << "no device node can be made here";
  before = path_identity(device);
  EXPECT_EQ(chart("RISE", device), 0) << err_;
  EXPECT_EQ(path_identity(device), before);
}

// The oscillators start where they have their history: the RSI at the first
// close that differs from the day before's, the money flow index where its
// 11 days all have a close. Before that the engine's values measure nothing
// (the RSI is 0, the money flow index counts the first close as a rise).
TEST_F(ChartCommand, TheOscillatorsStartAtTheirFirstComputableDay) {
  struct Case {
    const char* symbol;
    int history_from;  // the first day offset with a close
    int rsi_from, money_flow_from;
  };
  constexpr int late_from = series_days - late_weekdays;  // 100
  const Case cases[] = {
      {"RISE", 0, 0, 0},
      {"LATE", late_from, late_from + flat_weekdays, late_from + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.symbol);
    const ChartData data = loaded(c.symbol);
    int history_from = 0;
    while (history_from < series_days && !(data.days[size_t(history_from)].close > 0)) ++history_from;
    EXPECT_EQ(history_from, c.history_from);
    EXPECT_EQ(data.rsi_from, c.rsi_from);
    EXPECT_EQ(data.money_flow_from, c.money_flow_from);
  }
  // The drawn series begin at those days: the first point of each line.
  std::string svg_file = (temp_ / "late.svg").string();
  ASSERT_EQ(chart("LATE", svg_file), 0) << err_;
  std::ifstream in(svg_file);
  std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const ChartData data = loaded("LATE");
  const ChartLayout layout = chart_layout(data);
  struct Line {
    ChartColour colour;
    int from;
  };
  for (const Line& line : {Line{rsi_colour, data.rsi_from},
                           Line{money_flow_colour, data.money_flow_from}}) {
    char stroke[64];
    std::snprintf(stroke, sizeof stroke, "stroke:rgb(%g%%,%g%%,%g%%)", line.colour.red * 100,
                  line.colour.green * 100, line.colour.blue * 100);
    // The longest path of the colour is the series; the legend's sample is short.
    const std::string escaped = std::regex_replace(std::string(stroke), std::regex("[()%.]"), "\\$&");
    const std::regex path("<path [^>]*" + escaped + "[^>]*d=\"M ([0-9.]+) [^\"]*\"");
    double first_x = -1;
    size_t longest = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), path); it != std::sregex_iterator(); ++it) {
      if (size_t(it->length()) > longest) {
        longest = size_t(it->length());
        first_x = std::stod((*it)[1]);
      }
    }
    EXPECT_NEAR(first_x, layout.day_x(line.from), 0.01) << stroke;
  }
}

}  // namespace
