// Changes cut short at each step that writes to disk: the step hook stops
// the change there as a killed process would stop (the files and the journal
// stay as they are, the handles are dropped), and the next opening finds the
// pair exactly as it was before the change or as it is after it.
#include "files/change_journal.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

#include "files/keyed_test_support.h"
#include "platform/dos_files.h"

namespace {

struct Stopped {};

int steps_left = -1;  // -1: no stop
int steps_taken = 0;
std::vector<ChangeStep> steps_seen;

void count_step(ChangeStep what) {
  ++steps_taken;
  steps_seen.push_back(what);
  if (steps_left >= 0 && steps_left-- == 0) throw Stopped{};
}

using Files = std::map<std::string, std::vector<uint8_t>>;

class CutShort : public KeyedFiles {
 protected:
  void TearDown() override {
    set_change_step_hook(nullptr);
    KeyedFiles::TearDown();
  }
  static std::string eight(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "K%07d", n);
    return text;
  }
  Files files() const {
    Files all;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
      all[entry.path().filename()] = file_bytes(entry.path().filename());
    return all;
  }
  void restore(const Files& all) {
    std::filesystem::remove_all(folder.path());
    std::filesystem::create_directory(folder.path());
    for (const auto& [name, bytes] : all)
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  // As a killed process: its handles go, nothing more is written.
  void die() {
    for (int16_t handle :
         {keyed_file.data_handle, keyed_file.index_handle, keyed_file.change.journal})
      if (handle >= 0) dos_close(handle);
    keyed_file = KeyedFile{};
  }

  // Opens the pair as `before` holds it and runs `change`, stopped at each
  // step in turn; after each stop, opening the pair again gives `before` or
  // the files of the whole change, checks clean and leaves no journal.
  void cut_at_every_step(const Files& before, const std::function<void()>& change) {
    restore(before);
    set_change_step_hook(count_step);
    steps_taken = 0;
    open();
    change();
    int steps = steps_taken;
    op("C", "");
    Files after = files();
    ASSERT_GT(steps, 0);
    ASSERT_NE(after, before);
    for (int stop = 0; stop < steps; ++stop) {
      restore(before);
      steps_left = stop;
      bool stopped = false;
      try {
        open();
        change();
      } catch (const Stopped&) {
        stopped = true;
      }
      steps_left = -1;
      EXPECT_TRUE(stopped) << "step " << stop;
      die();
      open();
      EXPECT_TRUE(problems().empty()) << "step " << stop << ": " << problems().front();
      op("C", "");
      Files now = files();
      EXPECT_EQ(now.count("LIST.JNL"), 0u) << "step " << stop;
      EXPECT_TRUE(now == before || now == after) << "step " << stop << " of " << steps;
    }
  }

  // A new pair with the keys 2, 4, ... 2 * count.
  Files with_keys(int count) {
    restore({});
    open();
    for (int n = 1; n <= count; ++n) EXPECT_EQ(store(eight(2 * n)), 0);
    op("C", "");
    return files();
  }
};

TEST_F(CutShort, StoresThatFitSplitOrGrowTheTreeAreWholeOrNotThere) {
  struct Case {
    const char* what;
    int keys;  // stored before
    std::string key;
  };
  const Case cases[] = {
      {"into the root leaf", 5, eight(3)},
      {"a new last key", 5, eight(99)},
      {"splitting the root leaf", 28, eight(7)},
      {"splitting a leaf under the root", 60, eight(11)},
      {"a present key", 5, eight(4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files before = with_keys(c.keys);
    cut_at_every_step(before, [&] { store(c.key, "new"); });
  }
}

TEST_F(CutShort, DeletesThatMergeOrCollapseTheRootAreWholeOrNotThere) {
  Files two_leaves = with_keys(29);
  cut_at_every_step(two_leaves, [&] { op("D", eight(30)); });
  cut_at_every_step(two_leaves, [&] { op("D", eight(2)); });
}

TEST_F(CutShort, ChangesMadeAsOneAreAllThereOrNoneOfThem) {
  Files before = with_keys(27);
  cut_at_every_step(before, [&] {
    ASSERT_TRUE(keyed_begin_changes());
    EXPECT_EQ(store(eight(1), "a"), 0);
    EXPECT_EQ(store(eight(3), "b"), 0);  // the root leaf splits
    EXPECT_EQ(op("D", eight(10)), 1);
    EXPECT_EQ(store(eight(4), "c"), 1);
    ASSERT_TRUE(keyed_end_changes());
  });
}

TEST_F(CutShort, TheFirstOpeningAndTheFirstRootAreWholeOrNotThere) {
  cut_at_every_step({}, [&] {});
  Files created = files();
  cut_at_every_step(created, [&] { op("G", "IBM"); });
}

TEST_F(CutShort, AJournalEntryCutShortIsLeftOutOfTheRollback) {
  Files before = with_keys(28);
  open();
  set_change_step_hook(count_step);
  steps_seen.clear();
  store(eight(7));  // a split: several blocks overwritten
  op("C", "");
  std::vector<ChangeStep> steps = steps_seen;
  auto last_sync = std::find(steps.rbegin(), steps.rend(), ChangeStep::sync_journal);
  ASSERT_NE(last_sync, steps.rend());
  // Stopped after the last entry was written and before it was synced and
  // its block overwritten, with the entry's last bytes lost.
  restore(before);
  open();
  steps_left = static_cast<int>(steps.rend() - last_sync) - 1;
  EXPECT_THROW(store(eight(7)), Stopped);
  set_change_step_hook(nullptr);
  steps_left = -1;
  die();
  std::vector<uint8_t> journal = file_bytes("LIST.JNL");
  ASSERT_GT(journal.size(), 32u + 2 * (16 + 512));
  std::filesystem::resize_file(folder / "LIST.JNL", journal.size() - 5);
  open();
  EXPECT_TRUE(problems().empty());
  op("C", "");
  EXPECT_EQ(files(), before);
}

TEST_F(CutShort, OpeningForReadingRollsBackAJournalLeftBehind) {
  Files before = with_keys(5);
  open();
  set_change_step_hook(count_step);
  steps_left = 3;
  EXPECT_THROW(store(eight(3)), Stopped);
  set_change_step_hook(nullptr);
  steps_left = -1;
  die();
  ASSERT_TRUE(std::filesystem::exists(folder / "LIST.JNL"));
  // Reading only, on files that can be written: the rollback is done.
  EXPECT_GT(keyed_open_for_reading("C:\\LIST"), 0);
  EXPECT_EQ(walk().size(), 5u);
  op("C", "");
  EXPECT_EQ(files(), before);
}

}  // namespace
