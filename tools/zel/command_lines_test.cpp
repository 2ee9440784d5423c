/*
 * Compares whole argument lists with literal ones, so a changed value, order or count fails. No
 * program is started.
 */
#include "tools/zel/command_lines.h"

#include <gtest/gtest.h>

#include "tools/zel/display.h"

namespace {

using Line = std::vector<std::string>;

TEST(CommandLines, ReportsTakeTheirGroupAndItem) {
  struct Case {
    Report report;
    const char* item;
  };
  for (const Case& c :
       {Case{Report::expert, "0"}, Case{Report::actions, "1"}, Case{Report::weighted, "2"},
        Case{Report::master, "3"}, Case{Report::long_list, "6"}, Case{Report::review, "7"}}) {
    EXPECT_EQ(report_arguments(16251, c.report), (Line{"S", "16251", "3", c.item}));
  }
}

TEST(CommandLines, SeriesFlagsStandInTheirPositions) {
  // Mixed patterns show that each flag lands in its own place: a reversed order would turn the
  // second one's "3NNNYN" into "3NYNNN".
  EXPECT_EQ(series_arguments(4012, {true, false, true, false, true}),
            (Line{"S", "4012", "3YNYNY", "10"}));
  EXPECT_EQ(series_arguments(1, {false, false, false, true, false}),
            (Line{"S", "1", "3NNNYN", "10"}));
  // Position 3 counts from zero and matches the lone 'Y' above, the fourth flag.
  EXPECT_EQ(*series_position(Report::long_list), 3);
  EXPECT_FALSE(series_position(Report::master));
}

TEST(CommandLines, UtilitiesTellTheDisplay) {
  EXPECT_EQ(utility_arguments(16251, Utility::colours, colour_display),
            (Line{"S", "16251", "1", "4", "3", "5", "1"}));
  // The day is written as it comes, minus sign included; limits are not applied at this level.
  EXPECT_EQ(utility_arguments(-5, Utility::parameters, monochrome_display),
            (Line{"S", "-5", "1", "1", "7", "1", "0"}));
  EXPECT_EQ(setup_arguments(32767, colour_display), (Line{"S", "32767", "0", "0", "3", "5", "1"}));
  // A headless run is told of a colour display.
  Display headless = terminal_display(false);
  // The same values as colour_display, field by field.
  EXPECT_EQ(headless.mode, 3);
  EXPECT_EQ(headless.adapter, 5);
  EXPECT_EQ(headless.monitor, 1);
}

}  // namespace
