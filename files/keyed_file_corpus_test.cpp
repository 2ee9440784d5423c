// The corpus of damaged keyed pairs (fuzz_corpus/, described in its
// README.md): every file goes through the fuzz target's operations, and
// a few show what a reader gets from them.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "files/keyed_test_support.h"

// The linked target returns 0 on every path, so a damaged file shows itself by a crash or a walk
// that never ends, not by the value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A file that cannot be opened reads as empty, which open_corpus catches by requiring the two
// length bytes.
std::vector<uint8_t> corpus_file(const std::string& name) {
  std::ifstream in(std::filesystem::path(ZEL_FUZZ_CORPUS) / name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(DamagedPairs, EveryCorpusFileIsOpenedWalkedChangedAndChecked) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(ZEL_FUZZ_CORPUS))
    if (entry.path().extension() == ".bin") names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  // Without this floor an empty or wrong folder would let the loop below pass without testing
  // anything.
  EXPECT_GE(names.size(), 30u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    test_pc_reset();
    std::vector<uint8_t> bytes = corpus_file(name);
    EXPECT_EQ(LLVMFuzzerTestOneInput(bytes.data(), bytes.size()), 0);
  }
}

class DamagedPair : public KeyedFiles {
 protected:
  // Writes the pair of corpus file `name` as C:\LIST and opens it.
  void open_corpus(const std::string& name) {
    std::vector<uint8_t> bytes = corpus_file(name);
    ASSERT_GE(bytes.size(), 2u);
    // Splits the bytes as the fuzz target does: a length of 00 06 (low byte first) is 0x0600, so
    // 1536 bytes go to the .IDX and the rest to the .DAT. A length beyond the input is cut to what
    // is left, and the .DAT is then empty.
    size_t index_size = std::min<size_t>(bytes[0] | bytes[1] << 8, bytes.size() - 2);
    std::ofstream(folder / "LIST.IDX", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data() + 2), index_size);
    std::ofstream(folder / "LIST.DAT", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data() + 2 + index_size), bytes.size() - 2 - index_size);
    // Both temporary streams above are closed at the end of their statements, so the files are
    // complete on disk before this opening reads them.
    open();
  }
  std::vector<std::string> keys(bool forward) {
    std::vector<std::string> result;
    for (const auto& [k, record] : walk(forward)) result.push_back(k);
    return result;
  }
};

struct Reading {
  const char* file;
  std::vector<std::string> forward;
  std::vector<std::string> backward;
  const char* present;  // a key Get finds, or ""
  const char* absent;   // a key Get reports absent
};

// The sound list splits into a left and a right half, and damage costs only the walks that reach
// it. With count_over_81.bin, First starts in the left half and yields nothing, while Last yields
// XON, T, MSFT and then ends.
TEST_F(DamagedPair, ReadersGetWhatIsSoundAndThenTheEnd) {
  const std::vector<std::string> all = {"AAPL", "DEC", "IBM", "MSFT", "T", "XON"};
  const std::vector<std::string> left = {"AAPL", "DEC", "IBM"}, right = {"MSFT", "T", "XON"};
  const std::vector<std::string> none;
  const Reading cases[] = {
      {"sound.bin", all, {all.rbegin(), all.rend()}, "IBM", "IBMX"},
      {"leaf_cycle.bin", all, {all.rbegin(), all.rend()}, "T", "B"},
      {"leaf_links_itself.bin", left, {"XON", "T", "MSFT"}, "DEC", "Z"},
      {"left_link_itself.bin", left, {"XON", "T", "MSFT"}, "MSFT", "A"},
      {"neighbour_links_elsewhere.bin", left, {"XON", "T", "MSFT"}, "XON", "Y"},
      {"empty_right_leaf.bin", left, none, "IBM", "T"},
      {"count_over_81.bin", none, {"XON", "T", "MSFT"}, "T", "IBM"},
      {"keys_out_of_order.bin", none, {"XON", "T", "MSFT"}, "MSFT", "IBM"},
      {"interior_points_at_itself.bin", none, {all.rbegin(), all.rend()}, "XON", "IBM"},
      {"child_past_file.bin", none, none, "", "IBM"},
      {"depth_over_10.bin", none, none, "", "A"},
      {"root_past_file.bin", none, none, "", "IBM"},
      {"truncated_leaf.bin", none, none, "", "IBM"},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE(c.file);
    open_corpus(c.file);
    EXPECT_EQ(keys(true), c.forward);
    EXPECT_EQ(keys(false), c.backward);
    if (*c.present) {
      EXPECT_EQ(op("G", c.present), 1);
    }
    // Damage on the way to a key reads as absent, 0 and not -1: IBM is in the sound list, yet
    // several cases expect it here.
    EXPECT_EQ(op("G", c.absent), 0);
    op("C", "");
  }
}

TEST_F(DamagedPair, AStoreIntoADamagedPathChangesNothing) {
  open_corpus("count_over_81.bin");
  // Taken after the opening, which stamps the header and would otherwise count as a difference.
  std::vector<uint8_t> before = file_bytes("LIST.IDX");
  // BOEING and AAPL sort into the left half, whose damage gives -1; for the delete that differs
  // from 0, which would claim the key is absent. TEXACO sorts between T and XON, in the right
  // half.
  EXPECT_EQ(store("BOEING", "b"), -1);
  EXPECT_EQ(op("D", "AAPL"), -1);
  EXPECT_EQ(file_bytes("LIST.IDX"), before);
  EXPECT_EQ(store("TEXACO", "t"), 0);  // the sound half still takes keys
  EXPECT_EQ(op("G", "TEXACO"), 1);
}

TEST_F(DamagedPair, ARootThatWouldGiveWayToItselfStays) {
  open_corpus("root_collapses_into_itself.bin");
  EXPECT_EQ(keys(false), (std::vector<std::string>{"T", "IBM", "DEC", "AAPL"}));
  // A refused delete must leave the key in place, so Get still finds T afterwards.
  EXPECT_EQ(op("D", "T"), -1);
  EXPECT_EQ(op("G", "T"), 1);
}

TEST_F(DamagedPair, ANewHeaderReplacesOneWithoutSignatureAndNoRecordIsOverwritten) {
  open_corpus("no_signature.bin");
  EXPECT_EQ(op("F", ""), 0);
  // The new header's counter starts at record 1, which holds data that the
  // lost index no longer names: a store would overwrite it, and is refused.
  std::vector<uint8_t> data = file_bytes("LIST.DAT");
  EXPECT_EQ(store("IBM", "i"), -1);
  EXPECT_EQ(file_bytes("LIST.DAT"), data);
  EXPECT_EQ(op("F", ""), 0);
}

}  // namespace
