#include "exprpt/ranking.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/analysis_state_test_support.h"
#include "engine/indicators.h"

namespace {

class RankingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_rankings();
    clear_analysis_state();
  }

  // Enters the values in turn into list `list` of length n, each row named
  // by its arrival number, and returns the names of the list in order.
  static std::vector<std::string> ranked(int16_t list, int16_t n, const std::vector<float>& values,
                                         int16_t sign = 1) {
    int arrival = 0;
    for (float v : values) {
      const int16_t slot = rank_insert(list, n, v, sign);
      ++arrival;
      if (slot >= 0) fill_row(slot, 165, v, ("S" + std::to_string(arrival)).c_str());
    }
    return names(list, n);
  }

  static std::vector<std::string> names(int16_t list, int16_t n) {
    std::vector<std::string> out;
    for (int i = (list - 1) * n; i < list * n; ++i) {
      const int16_t slot = ranking_table.order[i];
      if (slot == empty_entry) break;
      out.push_back(ranking_table.rows[slot].ticker);
    }
    return out;
  }
};

using Names = std::vector<std::string>;

TEST_F(RankingTest, RanksDescendingAndKeepsArrivalOrderOnTies) {
  EXPECT_EQ(ranked(1, 5, {50, 70, 60, 70, 40}), (Names{"S2", "S4", "S3", "S1", "S5"}));
}

TEST_F(RankingTest, AFullListTakesANewcomerEqualToItsLastAndRefusesOneBelow) {
  EXPECT_EQ(ranked(2, 3, {90, 80, 70, 70}), (Names{"S1", "S2", "S4"}));
  EXPECT_EQ(rank_insert(2, 3, 69.9f, 1), -1);
  EXPECT_EQ(names(2, 3), (Names{"S1", "S2", "S4"}));
  // A newcomer at the top pushes every row down and drops the last.
  const int16_t slot = rank_insert(2, 3, 95, 1);
  fill_row(slot, 165, 95, "TOP");
  EXPECT_EQ(names(2, 3), (Names{"TOP", "S1", "S2"}));
}

// Slot numbers are the region's own positions, each used once while the
// list fills; a full list reuses the dropped row's slot.
TEST_F(RankingTest, SlotsAreTheRegionsPositions) {
  EXPECT_EQ(rank_insert(3, 12, 5, 1), 24);
  EXPECT_EQ(rank_insert(3, 12, 9, 1), 25);
  EXPECT_EQ(rank_insert(3, 12, 1, 1), 26);
  EXPECT_EQ(ranking_table.order[24], 25);
  EXPECT_EQ(ranking_table.order[25], 24);
  EXPECT_EQ(ranking_table.order[26], 26);
  EXPECT_EQ(ranking_table.order[27], empty_entry);
  for (int i = 0; i < 24; ++i)
    EXPECT_EQ(ranking_table.order[i], empty_entry) << "other lists untouched";
  EXPECT_EQ(rank_insert(13, 1, 3, 1), 12);
  EXPECT_EQ(rank_insert(13, 1, 2, 1), -1);
  EXPECT_EQ(rank_insert(13, 1, 3, 1), 12);  // an equal value displaces the only row
}

TEST_F(RankingTest, SignMinusOneRanksAscendingAndKeepsTheValue) {
  EXPECT_EQ(ranked(6, 12, {5, -3, 8, -3}, -1), (Names{"S2", "S4", "S1", "S3"}));
  EXPECT_EQ(ranking_table.rows[ranking_table.order[60]].sort_value, -3.0f);
}

TEST_F(RankingTest, RegionsOfTheLongListsDoNotOverlap) {
  ranked(1, 50, {1, 2});
  ranked(2, 50, {3});
  EXPECT_EQ(names(1, 50), (Names{"S2", "S1"}));
  EXPECT_EQ(names(2, 50), (Names{"S1"}));
  EXPECT_EQ(ranking_table.order[50], 50);
  EXPECT_EQ(rank_insert(4, 50, 1, 1), -1);  // past the table
}

TEST_F(RankingTest, RangesTakeValuesStrictlyInsideTheThousands) {
  for (float v : {5.0f, -1000.0f, 1000.0f, 2500.0f, -3.0f}) note_range(change_20_column, v);
  EXPECT_EQ(column_ranges[change_20_column].maximum, 5.0f);
  EXPECT_EQ(column_ranges[change_20_column].minimum, -3.0f);
  note_range(change_125_column, 7);  // the first value is both ends
  EXPECT_EQ(column_ranges[change_125_column].maximum, 7.0f);
  EXPECT_EQ(column_ranges[change_125_column].minimum, 7.0f);
  EXPECT_EQ(column_ranges[volume_balance_column].maximum, -10000000000.0f);
  EXPECT_EQ(column_ranges[volume_balance_column].minimum, 10000000000.0f);
}

TEST_F(RankingTest, ScaleToRange) {
  struct Case {
    float x, maximum, minimum;
    int16_t scaled;
  } cases[] = {
      {5, 10, 0, 50},        {10, 10, 0, 100},        {0, 10, 0, 0},       {7, 7, 7, 100},
      {1100, 10, -10, 5550}, {-1500, 10, -10, -7449}, {0.994f, 10, 0, 10}, {0.995f, 10, 0, 10},
      {1e9f, 1, 0, 32767},   {-1e9f, 1, 0, -32768},   {-0.004f, 10, 0, 0},
  };
  // Truncation goes toward zero after the 0.5 is added: -7449.5 gives
  // -7449.
  for (const Case& c : cases) EXPECT_EQ(scale_to_range(c.x, c.maximum, c.minimum), c.scaled) << c.x;
}

TEST_F(RankingTest, PriceChangesNeedACloseOfAtLeastOneThen) {
  fill_window([](int s) {
    const float close = s == 325 ? 0.99f : s == 220 ? 40.0f : s == 324 ? 1.0f : 20.0f;
    return Bar{close, close, close, 1000};
  });
  EXPECT_EQ(price_changes(165).change_20, 0.0f);     // close of slot 325 below 1
  EXPECT_EQ(price_changes(165).change_125, -50.0f);  // slot 220: 40 -> 20
  EXPECT_EQ(price_changes(164).change_20, 1900.0f);  // slot 324: 1 -> 20
}

TEST_F(RankingTest, FillRowCopiesTheDaysSeries) {
  indicators.volume_balance[165] = 12.5f;
  indicators.volume_accumulation[165] = -3.25f;
  indicators.rsi[165] = 61.75f;
  fill_row(7, 165, 88.5f, "LONGTICKER");
  const RankedRow& row = ranking_table.rows[7];
  EXPECT_STREQ(row.ticker, "LONGTICK");
  EXPECT_EQ(row.er, 88.5f);
  EXPECT_EQ(row.volume_balance, 12.5f);
  EXPECT_EQ(row.volume_accumulation, -3.25f);
  EXPECT_EQ(row.rsi, 61.75f);
}

}  // namespace
