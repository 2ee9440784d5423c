/*
 * Checks number reading at its limits, short argument lists, and the adapter and monitor pairs
 * that allow plot colours.
 */
#include "sysutil/command_line.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineTest, LeadingIntegers) {
  struct Case {
    const char* text;
    // Leading blanks are not skipped, so " 5" gives 0, and numbers too large stop at the nearest
    // 16-bit limit.
    int16_t value;
  } cases[] = {{"3", 3},     {"-12x", -12}, {"+7", 7},          {"abc", 0},  {"", 0},
               {" 5", 0},    {"007", 7},    {"99999", 32767},   {"-99999", -32768}, {"16438", 16438}};
  for (const Case& c : cases) EXPECT_EQ(leading_integer(c.text), c.value) << c.text;
}

TEST(CommandLineTest, SevenArgumentsAndMissingOnes) {
  CommandLine c = read_command_line({"S", "16438", "1", "4", "3", "5", "1"});
  EXPECT_EQ(c.start_key, "S");
  EXPECT_EQ(c.analysis_date, 16438);
  EXPECT_EQ(c.setup_flag, "1");
  EXPECT_EQ(c.function_code, "4");
  EXPECT_EQ(c.display_mode, 3);
  EXPECT_EQ(c.adapter_code, 5);
  EXPECT_EQ(c.colour_monitor, 1);
  // The start key is kept whole, and everything from the fourth argument on takes its empty or
  // zero value.
  CommandLine short_line = read_command_line({"Start", "0", "1"});
  EXPECT_EQ(short_line.function_code, "");
  EXPECT_EQ(short_line.display_mode, 0);
  EXPECT_EQ(short_line.colour_monitor, 0);
  EXPECT_EQ(read_command_line({}).start_key, "");
}

TEST(CommandLineTest, PlotColoursNeedAColourMonitorOnEgaOrVga) {
  EXPECT_TRUE(plot_colours_shown(3, 1));
  EXPECT_TRUE(plot_colours_shown(5, 1));
  EXPECT_FALSE(plot_colours_shown(2, 1));
  // Code 4 lies between the two accepted codes, so a range check would fail here.
  EXPECT_FALSE(plot_colours_shown(4, 1));
  EXPECT_FALSE(plot_colours_shown(5, 0));
}

}  // namespace
