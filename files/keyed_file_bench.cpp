// Benchmarks of the security list: Get of random tickers and a full
// First/Next walk, over lists of 10,000 and 32,767 securities (record numbers
// are 16-bit: 32,767 is the most a pair holds). Reads are counted from the
// process's read calls and bytes in /proc/self/io: every transfer is one
// read of 512 bytes (an index block) or 128 bytes (a record).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "files/keyed_file.h"
#include "platform/dos_files.h"
#include "platform/folder_test_support.h"

namespace {

struct Reads {
  int64_t calls = 0;
  int64_t bytes = 0;
};

Reads reads_so_far() {
  std::ifstream io("/proc/self/io");
  Reads reads;
  std::string name;
  int64_t value;
  while (io >> name >> value) {
    if (name == "syscr:") reads.calls = value;
    if (name == "rchar:") reads.bytes = value;
  }
  return reads;
}

// Index blocks and records read since `start`, each per `per` operations.
void count_reads(benchmark::State& state, const Reads& start, int64_t per, const char* unit) {
  Reads end = reads_so_far();
  double calls = static_cast<double>(end.calls - start.calls);
  double bytes = static_cast<double>(end.bytes - start.bytes);
  double blocks = (bytes - 128 * calls) / (block_size - 128);
  state.counters[std::string("index_blocks_per_") + unit] = blocks / per;
  state.counters[std::string("records_per_") + unit] = (calls - blocks) / per;
}

const int16_t bounds[12] = {0, 0, 8, 43, 44, 46, 48, 49, 50, 58, 66, 128};
const int16_t identity[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8};

struct Record {
  char text[8][40] = {};
  char* buffers[9] = {nullptr, text[0], text[1], text[2], text[3], text[4], text[5], text[6], text[7]};
};

int16_t op(const char* letter, char* key, Record& record) {
  return keyed_op(letter, key, 8, record.buffers, bounds, identity, 128);
}

std::string ticker(int n) {
  // Tickers of 1 to 7 letters and a digit.
  std::mt19937 random(n);
  std::string text(1 + random() % 7, 'A');
  for (char& c : text) c = static_cast<char>('A' + random() % 26);
  return text + std::to_string(n % 10);
}

// A security list of `count` securities, built once per size, left open.
struct List {
  TestFolder folder{"bench"};
  std::vector<std::string> tickers;
};

List& list_of(int count) {
  static std::map<int, std::unique_ptr<List>> lists;
  std::unique_ptr<List>& list = lists[count];
  bool fresh = !list;
  if (fresh) list = std::make_unique<List>();
  set_drive_folder('B', list->folder.path().string());
  Record record;
  char key[key_buffer_size] = "B:\\SECLIST";
  op("O", key, record);
  if (fresh) {
    for (int n = 0; static_cast<int>(list->tickers.size()) < count; ++n) {
      std::snprintf(key, sizeof key, "%s", ticker(n).c_str());
      std::snprintf(record.text[0], 9, "%s", key);
      std::snprintf(record.text[1], 36, "Security number %d", n);
      if (op("S", key, record) == 0) list->tickers.push_back(key);
    }
    std::shuffle(list->tickers.begin(), list->tickers.end(), std::mt19937(7));
  }
  return *list;
}

void get_random_keys(benchmark::State& state) {
  List& list = list_of(static_cast<int>(state.range(0)));
  Record record;
  char key[key_buffer_size];
  size_t next = 0;
  int64_t gets = 0;
  Reads start = reads_so_far();
  for (auto _ : state) {
    std::snprintf(key, sizeof key, "%s", list.tickers[next].c_str());
    next = (next + 1) % list.tickers.size();
    if (op("G", key, record) != 1) state.SkipWithError("a stored ticker was not found");
    ++gets;
  }
  count_reads(state, start, gets, "get");
  state.SetItemsProcessed(gets);
}

void walk_whole_list(benchmark::State& state) {
  List& list = list_of(static_cast<int>(state.range(0)));
  Record record;
  char key[key_buffer_size];
  int64_t walks = 0, keys = 0;
  Reads start = reads_so_far();
  for (auto _ : state) {
    int64_t seen = 0;
    for (int16_t r = op("F", key, record); r > 0; r = op("N", key, record)) ++seen;
    if (seen != static_cast<int64_t>(list.tickers.size())) state.SkipWithError("the walk missed keys");
    keys += seen;
    ++walks;
  }
  count_reads(state, start, walks, "walk");
  state.SetItemsProcessed(keys);
}

}  // namespace

BENCHMARK(get_random_keys)->Arg(10000)->Arg(32767);
BENCHMARK(walk_whole_list)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
