/*
 * Checks the text helpers of the action lists, which need no security list: the ER markers and the
 * scaling of weights to wt texts. The entries are built by hand with only a direction and a
 * weight, and the ranges are passed in as a pass would have gathered them.
 */
#include "exprpt/action_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ActionErText, MarkersLineUpTheStars) {
  struct Case {
    int16_t er;
    const char* text;
  } cases[] = {
      {100, "100 **"}, {99, "99  **"}, {98, "98  **"}, {97, "97  *"},
      {95, "95  *"},   {94, "94"},     {90, "90"},     {5, "5"},
  };
  for (const Case& c : cases) {
    char text[12];
    action_er_text(c.er, text);
    EXPECT_STREQ(text, c.text);
  }
}

// Sets only the two members that scale_weights reads.
ActionEntry entry(Signal signal, float weight) {
  ActionEntry e;
  e.signal = signal;
  e.weight = weight;
  return e;
}

std::vector<std::string> wts(const std::vector<ActionEntry>& entries) {
  std::vector<std::string> out;
  for (const ActionEntry& e : entries) out.push_back(e.wt_text);
  return out;
}

using Texts = std::vector<std::string>;

TEST(ScaleWeights, EachDirectionWithinItsOwnRange) {
  std::vector<ActionEntry> entries = {entry(up_signal, 10), entry(up_signal, 5),
                                      entry(up_signal, 0), entry(down_signal, -2),
                                      entry(down_signal, -4)};
  // In the up range 0 to 10 the weight 5 gives 50.05, so 50, and 10 gives 100.05, capped. In the
  // down range -4 to -2 the weight -2 is the largest and gets 99.
  scale_weights(entries, 10, 0, -2, -4);
  // (w - min) / range x 100 + 0.05, capped at 99.
  EXPECT_EQ(wts(entries), (Texts{"99", "50", "0", "99", "0"}));
}

TEST(ScaleWeights, ANarrowRangeGives99) {
  std::vector<ActionEntry> single = {entry(up_signal, 3.5f)};
  // A single entry makes maximum and minimum equal. The down range keeps the starting values of a
  // run that met no down signal.
  scale_weights(single, 3.5f, 3.5f, -1000, 1000);
  EXPECT_EQ(wts(single), (Texts{"99"}));

  std::vector<ActionEntry> close = {entry(down_signal, 1.0f), entry(down_signal, 1.09f)};
  // The range is 0.09, so even the smaller weight gets 99 and not 0.
  scale_weights(close, -1000, 1000, 1.09f, 1.0f);
  EXPECT_EQ(wts(close), (Texts{"99", "99"}));

  // 0.1 itself is wide enough.
  std::vector<ActionEntry> tenth = {entry(up_signal, 0.0f), entry(up_signal, 0.25f)};
  scale_weights(tenth, 0.25f, 0.0f, -1000, 1000);
  EXPECT_EQ(wts(tenth), (Texts{"0", "99"}));
}

TEST(ScaleWeights, RoundsWithFiveHundredths) {
  // 0.949 x 100 + 0.05 = 94.95 gives 94; 0.9951 gives 99.56, 99.
  std::vector<ActionEntry> entries = {entry(up_signal, 94.9f), entry(up_signal, 99.51f),
                                      entry(up_signal, 0.0f), entry(up_signal, 100.0f)};
  // A range of 0 to 100 makes each weight its own percentage, so only the added 0.05 and the cut
  // show.
  scale_weights(entries, 100, 0, -1000, 1000);
  EXPECT_EQ(wts(entries), (Texts{"94", "99", "0", "99"}));
}

}  // namespace
