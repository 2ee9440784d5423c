// Long random runs of Store, Delete, Get and walks against std::map, with the
// invariant checker after every change.
#include <algorithm>
#include <map>
#include <random>

#include "files/keyed_test_support.h"

namespace {

struct Run {
  uint32_t seed;
  int operations;
  bool long_keys;  // keys of 1 to 228 bytes, else 1 to 8 characters
};

void PrintTo(const Run& run, std::ostream* out) {
  *out << run.operations << " operations, " << (run.long_keys ? "long" : "short") << " keys";
}

class IndexProperty : public KeyedFiles, public ::testing::WithParamInterface<Run> {
 protected:
  std::string random_key() {
    if (!GetParam().long_keys) {
      std::uniform_int_distribution<int> length(1, 8), letter('A', 'F');
      std::string k(length(random), ' ');
      for (char& c : k) c = static_cast<char>(letter(random));
      return k;
    }
    // Mostly keys of up to 40 bytes, one in four up to 228, often the longest.
    std::uniform_int_distribution<int> length(1, 228), short_length(1, 40), letter('a', 'c');
    int n = random() % 4 ? short_length(random) : length(random);
    std::string k(n > 200 ? 228 : n, ' ');
    for (char& c : k) c = static_cast<char>(letter(random));
    return k;
  }
  // A key of the model half of the time, so that gets and deletes hit.
  std::string some_key() {
    if (model.empty() || random() % 2) return random_key();
    auto at = model.begin();
    std::advance(at, random() % model.size());
    return at->first;
  }
  std::string random_text() {
    std::uniform_int_distribution<int> length(0, 8), letter('0', 'z');
    std::string text(length(random), ' ');
    for (char& c : text) c = static_cast<char>(letter(random));
    return text;
  }
  void expect_walks_equal_model() {
    std::vector<std::string> forward, backward;
    TestRecord r;
    for (int16_t n = op("F", "", &r); n > 0; n = op("N", "", &r)) {
      forward.push_back(key);
      ASSERT_EQ(model[key], r.one) << key;
    }
    for (int16_t n = op("L", ""); n > 0; n = op("P", "")) backward.push_back(key);
    std::reverse(backward.begin(), backward.end());
    std::vector<std::string> expected;
    for (const auto& [k, text] : model) expected.push_back(k);
    ASSERT_EQ(forward, expected);
    ASSERT_EQ(backward, expected);
  }

  std::mt19937 random{GetParam().seed};
  std::map<std::string, std::string> model;
};

TEST_P(IndexProperty, AgreesWithAMap) {
  open();
  int refused = 0;
  for (int step = 0; step < GetParam().operations; ++step) {
    int choice = random() % 100;
    if (choice < 45) {
      std::string k = random_key(), text = random_text();
      int16_t result = store(k, text);
      if (result < 0) {
        ++refused;
        continue;
      }
      ASSERT_EQ(result, model.count(k) ? 1 : 0) << "store " << k;
      model[k] = text;
    } else if (choice < 70) {
      std::string k = some_key();
      int16_t result = op("D", k);
      if (result < 0) {
        ++refused;
        continue;
      }
      ASSERT_EQ(result, model.erase(k) ? 1 : 0) << "delete " << k;
    } else if (choice < 95) {
      std::string k = some_key();
      TestRecord r;
      std::strcpy(r.one, "?");
      ASSERT_EQ(op("G", k, &r), model.count(k) ? 1 : 0) << "get " << k;
      ASSERT_STREQ(r.one, model.count(k) ? model[k].c_str() : "?");
      continue;
    } else {
      expect_walks_equal_model();
      continue;
    }
    std::vector<std::string> found = problems();
    ASSERT_TRUE(found.empty()) << "step " << step << ": " << found.front();
  }
  expect_walks_equal_model();
  if (!GetParam().long_keys) {
    EXPECT_EQ(refused, 0);
  }
  // Emptying the index leaves a sound empty root leaf. Near 10 levels a
  // delete can be refused (a longer first key would split a parent); it
  // goes through once other keys have gone.
  for (size_t before = model.size() + 1; !model.empty() && model.size() < before;) {
    before = model.size();
    for (const auto& [k, text] : std::map<std::string, std::string>(model)) {
      int16_t result = op("D", k);
      if (result < 0) continue;
      ASSERT_EQ(result, 1) << k;
      model.erase(k);
    }
  }
  EXPECT_TRUE(model.empty());
  EXPECT_TRUE(problems().empty());
  expect_walks_equal_model();
}

std::string seed_name(const ::testing::TestParamInfo<Run>& info) { return "seed" + std::to_string(info.param.seed); }

INSTANTIATE_TEST_SUITE_P(ShortKeys, IndexProperty,
                         ::testing::Values(Run{1, 4000, false}, Run{2, 4000, false}, Run{3, 4000, false},
                                           Run{4, 4000, false}),
                         seed_name);
INSTANTIATE_TEST_SUITE_P(LongKeys, IndexProperty,
                         ::testing::Values(Run{11, 2000, true}, Run{12, 2000, true}, Run{13, 2000, true}), seed_name);

}  // namespace
