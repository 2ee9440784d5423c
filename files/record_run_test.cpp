#include "files/record_run.h"

#include <algorithm>
#include <fstream>
#include <random>
#include <tuple>

#include "files/keyed_test_support.h"
#include "platform/file_locks.h"

namespace {

// One step of a walk: the key, the record number and the three fields.
struct Walked {
  std::string key;
  int16_t record;
  std::string one, two, three;
  bool operator==(const Walked& o) const {
    return std::tie(key, record, one, two, three) == std::tie(o.key, o.record, o.one, o.two, o.three);
  }
};

std::ostream& operator<<(std::ostream& out, const Walked& w) {
  return out << w.key << "@" << w.record << "[" << w.one << "|" << w.two << "|" << w.three << "]";
}

std::string ticker(int n) {
  char text[8];
  std::snprintf(text, sizeof text, "K%04d", n);
  return text;
}

// Records of `length` bytes whose third field is the record's last eight
// bytes, so that with lengths that do not divide 512 some fields run over
// from one block into the next.
class ReadAhead : public KeyedFiles {
 protected:
  void TearDown() override {
    keyed_read_ahead(false);
    KeyedFiles::TearDown();
  }
  void use_length(int16_t length) {
    length_ = length;
    bounds_[4] = static_cast<int16_t>(length - 8);
    bounds_[5] = length;
  }
  int16_t call(const char* letter, const std::string& key_text, TestRecord& record) {
    std::memset(key, 0, sizeof key);
    std::strncpy(key, key_text.c_str(), sizeof key - 1);
    return keyed_op(letter, key, 3, record.buffers, bounds_, test_field_map, length_);
  }
  void put(const std::string& key_text, const std::string& mark = "") {
    TestRecord record;
    std::snprintf(record.one, sizeof record.one, "%s", key_text.c_str());
    std::snprintf(record.two, sizeof record.two, "2%s%s", key_text.c_str(), mark.c_str());
    std::snprintf(record.three, sizeof record.three, "3%s", key_text.c_str());
    ASSERT_GE(call("S", key_text, record), 0) << key_text;
  }
  void remove(const std::string& key_text) {
    TestRecord record;
    ASSERT_EQ(call("D", key_text, record), 1) << key_text;
  }
  std::vector<Walked> walked(bool ahead) {
    keyed_read_ahead(ahead);
    std::vector<Walked> steps;
    TestRecord record;
    for (int16_t r = call("F", "", record); r > 0; r = call("N", "", record)) {
      steps.push_back({key, r, record.one, record.two, record.three});
      record.one[0] = record.two[0] = record.three[0] = 0;
    }
    keyed_read_ahead(false);
    return steps;
  }
  // Writes `text` over the start of field 2 of record `record` in the data
  // file, as another program would.
  void overwrite_field_two(int16_t record, const std::string& text) {
    std::fstream data(folder / "LIST.DAT", std::ios::in | std::ios::out | std::ios::binary);
    data.seekp((record - 1) * length_ + bounds_[2]);
    data.write(text.data(), static_cast<std::streamsize>(text.size()));
    ASSERT_TRUE(data.good());
  }

  int16_t length_ = test_record_length;
  int16_t bounds_[6] = {0, 0, 8, 16, 24, 32};
};

// 1 ... count.
std::vector<int> ascending(int count) {
  std::vector<int> numbers(count);
  for (int i = 0; i < count; ++i) numbers[i] = i + 1;
  return numbers;
}

TEST_F(ReadAhead, AWalkThatReadsAheadGivesWhatReadingOneByOneGives) {
  enum class Layout { key_order, against_key_order, shuffled, records_reused, data_cut_short };
  const struct {
    const char* name;
    Layout layout;
  } layouts[] = {
      {"records in key order", Layout::key_order},
      {"records against key order", Layout::against_key_order},
      {"records in no order", Layout::shuffled},
      {"records freed and handed out again", Layout::records_reused},
      {"data file cut short within a record", Layout::data_cut_short},
  };
  constexpr int count = 300;  // a few dozen leaves
  for (int16_t length : {int16_t{32}, int16_t{100}, int16_t{512}}) {
    for (const auto& c : layouts) {
      SCOPED_TRACE(std::string(c.name) + ", records of " + std::to_string(length) + " bytes");
      op("C", "");
      std::filesystem::remove(folder / "LIST.DAT");
      std::filesystem::remove(folder / "LIST.IDX");
      use_length(length);
      open();
      std::vector<int> order = ascending(count);
      if (c.layout == Layout::against_key_order) std::reverse(order.begin(), order.end());
      if (c.layout == Layout::shuffled) std::shuffle(order.begin(), order.end(), std::mt19937(7));
      for (int n : order) put(ticker(n));
      if (c.layout == Layout::records_reused) {
        for (int n = 3; n <= count; n += 3) remove(ticker(n));
        for (int n = count + 1; n <= count + 60; ++n) put(ticker(n));
      }
      int32_t cut = 0;
      if (c.layout == Layout::data_cut_short) {
        op("C", "");
        cut = (count / 2) * length + length - 5;  // in the last field of record count / 2 + 1
        std::filesystem::resize_file(folder / "LIST.DAT", cut);
        open();
      }
      const std::vector<Walked> one_by_one = walked(false);
      const std::vector<Walked> ahead = walked(true);
      EXPECT_EQ(ahead, one_by_one);
      ASSERT_FALSE(ahead.empty());
      // The walk is the list itself: each record holds its key's fields, or
      // what of them lies before the cut, zeros after it.
      for (const Walked& w : ahead) {
        const int32_t start = (w.record - 1) * length;
        if (cut > 0 && start >= cut) {
          EXPECT_EQ(w.one + w.two + w.three, "") << w;
          continue;
        }
        EXPECT_EQ(w.one, w.key);
        EXPECT_EQ(w.two, "2" + w.key);
        const size_t kept = cut > 0 && start + length > cut ? 3 : 8;  // the cut leaves 3 of 8 bytes
        EXPECT_EQ(w.three, ("3" + w.key).substr(0, kept)) << w;
      }
    }
  }
}

TEST_F(ReadAhead, AWalkSeesEveryChangeMadeSinceItsRunWasRead) {
  open();
  for (int n : ascending(40)) put(ticker(n));
  TestRecord record;
  auto field_two_of = [&](int steps) {
    int16_t r = call("F", "", record);
    for (int i = 1; i < steps && r > 0; ++i) r = call("N", "", record);
    return std::string(record.two);
  };
  keyed_read_ahead(true);
  EXPECT_EQ(field_two_of(1), "2K0001");  // the run now holds the records of the leaf ahead

  // A store of this program's own between two walks.
  put(ticker(3), "s");
  EXPECT_EQ(field_two_of(3), "2K0003s");

  // A change made by another program while the lock was let go (as a change
  // that could not have its exclusive lock leaves the pair): the next step
  // takes the shared lock again and reads what the file holds now.
  EXPECT_EQ(field_two_of(4), "2K0004");
  unlock_file(keyed_file.index_handle);
  keyed_file.locked = false;
  overwrite_field_two(5, "2other");
  EXPECT_EQ(call("N", "", record), 5);
  EXPECT_STREQ(record.two, "2other");

  // Changes of several operations as one: the walks in between read the
  // records as the change has made them so far, and after it as it left them.
  ASSERT_TRUE(keyed_begin_changes());
  put(ticker(6), "c");
  EXPECT_EQ(field_two_of(6), "2K0006c");
  put(ticker(7), "c");
  EXPECT_EQ(field_two_of(7), "2K0007c");
  ASSERT_TRUE(keyed_end_changes());
  EXPECT_EQ(field_two_of(7), "2K0007c");
  EXPECT_EQ(field_two_of(8), "2K0008");

  // Closed and opened again after another program wrote the file.
  op("C", "");
  overwrite_field_two(9, "2later");
  open();
  EXPECT_EQ(field_two_of(9), "2later");
}

}  // namespace
