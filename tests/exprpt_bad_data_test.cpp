// Damaged and hostile data: every report still ends normally with what it
// could read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "exprpt/ranking.h"
#include "exprpt_test_support.h"

namespace {

using namespace exprpt_support;
namespace fs = std::filesystem;

// Runs the reports over damaged files and hostile tickers, and checks that they still finish with
// status 0. The tests write sound data first, then cut, empty, overwrite or remove files, or add
// unusual tickers, and hand over to every_report_ends. That helper finishes on another item, so a
// test runs item 0 again before it asks ranked, which reads the global ranking_table left by that
// run.
class BadDataTest : public ExprptTest {
 protected:
  std::string data_path(const std::string& name) const { return data_folder() + "/" + name; }

  // Each report of group 3 that prints runs to its end and ejects its page;
  // the reports without entries print nothing.
  void every_report_ends() {
    for (int item : {0, 1, 2, 3, 6, 7}) {
      // Cleared before the run, so the form feed looked for below comes from this item and not
      // from the one before.
      clear_printer();
      const ProgramRun result = run_item(item, "P");
      EXPECT_EQ(result.status, 0) << "item " << item << ": " << result.keys_ran_out;
      // back() on an empty string is undefined, so a report that printed nothing skips the check.
      if (!printed().empty()) {
        EXPECT_EQ(printed().back(), '\f') << "item " << item;
      }
    }
  }

  bool ranked(const std::string& ticker) const {
    // order holds slot numbers into rows. empty_entry marks a free place and must be tested before
    // it is used as an index.
    for (int16_t slot : ranking_table.order)
      if (slot != empty_entry && ticker == ranking_table.rows[slot].ticker) return true;
    return false;
  }
};

TEST_F(BadDataTest, MissingEmptyAndTruncatedPriceFiles) {
  add_flat_security("GOOD", 20);
  add_security("MISSING", "NO FILE");
  add_security("EMPTY", "EMPTY FILE");
  std::ofstream(data_path("EMPTY.DAT"), std::ios::binary);
  add_flat_security("TRUNC", 30);
  fs::resize_file(data_path("TRUNC.DAT"), 512 + 700);  // the header and part of the days
  add_flat_security("HEADONLY", 40);
  fs::resize_file(data_path("HEADONLY.DAT"), 512);
  every_report_ends();
  ASSERT_EQ(run_item(0, "P").status, 0);
  EXPECT_TRUE(ranked("GOOD"));
  EXPECT_FALSE(ranked("MISSING"));
  EXPECT_FALSE(ranked("EMPTY"));
}

TEST_F(BadDataTest, TickersThatWouldLeaveTheDataFolderAreNotRead) {
  add_flat_security("GOOD", 20);
  // A price file beside the data folder, and tickers that would reach it.
  std::string error;
  // The parent becomes the data folder just while OUTSIDE is written. It must be set back before
  // add_security and the runs.
  ASSERT_TRUE(use_data_folder(folder(), error)) << error;
  write_prices("OUTSIDE", [](int) { return bar_at(50); });
  ASSERT_TRUE(use_data_folder(data_folder(), error)) << error;
  for (const char* ticker : {"..\\OUTSIDE", "../OUTSIDE", "\\OUTSIDE", "C:OUTSIDE", "A|B"})
    add_security(ticker, "HOSTILE");
  every_report_ends();
  ASSERT_EQ(run_item(0, "P").status, 0);
  EXPECT_TRUE(ranked("GOOD"));
  for (const char* ticker : {"..\\OUTSIDE", "../OUTSIDE", "\\OUTSIDE", "C:OUTSIDE", "A|B"})
    EXPECT_FALSE(ranked(std::string(ticker).substr(0, 8))) << ticker;
  // The master list still lists them: it reads the list only.
  ASSERT_EQ(run_item(3).status, 0);
  EXPECT_NE(printed().find("../OUTSI"), std::string::npos);
}

TEST_F(BadDataTest, DamagedSecurityList) {
  for (int i = 0; i < 30; ++i) add_flat_security("S" + std::to_string(100 + i), 20.0f + i);
  const std::string index = data_path("SECLIST.IDX");
  // Taken while the index is still whole, because the cut inside a block is counted back from this
  // size.
  const uintmax_t size = fs::file_size(index);
  struct Damage {
    const char* what;
    std::function<void()> apply;
  } damages[] = {
      {"index cut to its header", [&] { fs::resize_file(index, 512); }},
      {"index cut within a block", [&] { fs::resize_file(index, size - 300); }},
      {"index blocks overwritten",
       [&] {
         // Opening for both input and output keeps the existing content, so 1024 bytes from offset
         // 512 change and the header stays.
         std::fstream f(index, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(512);
         for (int i = 0; i < 1024; ++i) f.put(static_cast<char>(i * 37 + 11));
       }},
      {"records cut", [&] { fs::resize_file(data_path("SECLIST.DAT"), 128 * 3 + 50); }},
      {"index removed", [&] { fs::remove(index); }},
  };
  const std::string sound_index = index + ".sound",
                    sound_data = data_path("SECLIST.DAT") + ".sound";
  fs::copy_file(index, sound_index);
  fs::copy_file(data_path("SECLIST.DAT"), sound_data);
  for (const Damage& damage : damages) {
    // Both files are restored before each damage, so the damages do not add up.
    fs::copy_file(sound_index, index, fs::copy_options::overwrite_existing);
    fs::copy_file(sound_data, data_path("SECLIST.DAT"), fs::copy_options::overwrite_existing);
    damage.apply();
    SCOPED_TRACE(damage.what);
    every_report_ends();
  }
}

}  // namespace
