// The per-security step of the rating reports (rate_security: load_price_history,
// compute_indicators(0), evaluate_rules for the latest day) and the whole pass over a
// security list of 10,000 synthetic securities, next to the floor: a plain
// POSIX reader in the same process that opens each of the same price files,
// reads it whole with one read and closes it. A second reader takes the same
// files block by block through the DOS file layer. The per_security counters
// are seconds per security ("54u" is 54 microseconds).
//
// Build with -DZEL_BENCHMARKS=ON (an optimised build without sanitizers
// gives the figures that matter) and run engine_pipeline_bench. Writing the
// market takes most of a run; with ZEL_BENCH_MARKET naming a folder it is
// written there once and kept for later runs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/price_file.h"
#include "engine/price_history.h"
#include "engine/security_rating.h"
#include "files/blocks.h"
#include "files/keyed_file.h"
#include "lib/truncate.h"
#include "platform/dos_files.h"
#include "tools/zeldata/data_folder.h"
#include "tools/zeldata/demo_market.h"
#include "tools/zeldata/iso_date.h"

namespace {

constexpr int market_size = 10000;

// The demo market, written once into a temporary folder or the kept one.
struct Market {
  std::string folder;
  bool kept = false;
  std::vector<std::string> tickers;     // active stocks, in key order
  std::vector<std::string> host_files;  // their price files' host paths

  Market() {
    const char* keep = std::getenv("ZEL_BENCH_MARKET");
    kept = keep && *keep;
    char pattern[] = "/tmp/zel_bench_XXXXXX";
    folder = kept ? keep : mkdtemp(pattern);
    std::string error;
    DemoSettings settings;
    settings.securities = market_size;
    iso_to_day("2024-06-28", settings.end_day);
    const bool written = kept && std::filesystem::exists(folder + "/SECLIST.IDX");
    if (kept) std::filesystem::create_directories(folder);
    if (!use_data_folder(folder, error) || (!written && !write_demo_market(settings, error))) {
      std::fprintf(stderr, "cannot write the market: %s\n", error.c_str());
      std::exit(1);
    }
    analysis_date = settings.end_day;
    open_security_list();
    char key[security_key_size] = "";
    SecurityRecord record{};
    for (int16_t found = security_op("F", key, record); found > 0;
         found = security_op("N", key, record)) {
      if (is_rated(record)) tickers.push_back(key);
    }
    close_security_list();
    for (const std::string& ticker : tickers) {
      char name[price_file_name_size];
      price_file_name(data_file("").c_str(), ticker.c_str(), name);
      host_files.push_back(host_path(name).value_or(""));
    }
  }
  ~Market() {
    if (!kept) std::filesystem::remove_all(folder);
  }
};

Market& market() {
  static Market instance;
  return instance;
}

// ClobberMemory keeps every series computed: a report reads series that the
// rules do not (rsi, volume_balance), and the optimiser would drop what no
// one reads.
float analyse(const char* ticker) {
  const float up = rate_ticker(ticker).upside_rating;
  benchmark::ClobberMemory();
  return up;
}

// Every block of a security's price file, through the DOS file layer.
int64_t read_price_file(const char* ticker) {
  char name[price_file_name_size];
  price_file_name(data_file("").c_str(), ticker, name);
  int16_t handle = dos_open(name, DosAccess::read_only);
  if (handle <= 0) return 0;
  uint8_t block[block_size];
  int64_t bytes = 0;
  for (int16_t b = 1; read_block(handle, b, block) == block_size; ++b) bytes += block_size;
  dos_close(handle);
  return bytes;
}

// The pipeline's parts, for the breakdown: the load alone on the securities
// in turn, and the indicators and rules on windows loaded beforehand (a few
// hundred, taken in turn, so that the branch predictor cannot learn one).
void load_only(benchmark::State& state) {
  const std::vector<std::string>& tickers = market().tickers;
  size_t next = 0;
  int16_t first_day = 0, last_used = 0;
  char name[price_name_size];
  for (auto _ : state) {
    benchmark::DoNotOptimize(load_price_history(tickers[next].c_str(), first_day, last_used, name));
    next = (next + 1) % tickers.size();
  }
}

const std::vector<PriceWindow>& loaded_windows() {
  static const std::vector<PriceWindow> windows = [] {
    std::vector<PriceWindow> loaded;
    int16_t first_day = 0, last_used = 0;
    char name[price_name_size];
    for (const std::string& ticker : market().tickers) {
      if (load_price_history(ticker.c_str(), first_day, last_used, name) == 0)
        loaded.push_back(price_window);
      if (loaded.size() == 500) break;
    }
    return loaded;
  }();
  return windows;
}

// The copy into price_window (about 0.3 microseconds) is timed too.
void indicators_and_rules(benchmark::State& state) {
  const std::vector<PriceWindow>& windows = loaded_windows();
  size_t next = 0;
  for (auto _ : state) {
    price_window = windows[next];
    compute_indicators(0);
    float up = 0, neutral = 0, down = 0;
    RuleIds ids{};
    evaluate_rules(latest_day_offset, up, neutral, down, ids);
    benchmark::DoNotOptimize(up);
    benchmark::ClobberMemory();
    next = (next + 1) % windows.size();
  }
}

void per_security_pipeline(benchmark::State& state) {
  const std::vector<std::string>& tickers = market().tickers;
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(analyse(tickers[next].c_str()));
    next = (next + 1) % tickers.size();
  }
  state.counters["per_security"] =
      benchmark::Counter(static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Walks the security list as the reports do; `work` runs for every rated
// record, and counts it when it gives a non-negative result.
template <class Work>
void walk_market(benchmark::State& state, Work work) {
  market();
  int64_t securities = 0;
  for (auto _ : state) {
    open_security_list();
    KeyedReadAhead ahead;
    char key[security_key_size] = "";
    SecurityRecord record{};
    for (int16_t found = security_op("F", key, record); found > 0;
         found = security_op("N", key, record)) {
      const int64_t result = work(key, record);
      benchmark::DoNotOptimize(result);
      securities += result >= 0;
    }
    close_security_list();
  }
  state.counters["per_security"] =
      benchmark::Counter(static_cast<double>(securities),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The report's step on each record of the list.
int64_t rate_record(const char* key, const SecurityRecord& record) {
  const SecurityRating rating = rate_security(key, record);
  benchmark::ClobberMemory();
  return rating.outcome == RatingOutcome::not_rated ? -1
                                                    : truncate_to_int16(rating.upside_rating * 100);
}

int64_t read_rated_file(const char* key, const SecurityRecord& record) {
  return is_rated(record) ? read_price_file(key) : -1;
}

void whole_pass(benchmark::State& state) { walk_market(state, rate_record); }
void layer_read(benchmark::State& state) { walk_market(state, read_rated_file); }

// The floor: open, one read of the whole file (the demo's files are far
// below the buffer's size), close, over the same files in the same order.
void plain_read(benchmark::State& state) {
  const std::vector<std::string>& files = market().host_files;
  static char buffer[1 << 16];
  int64_t securities = 0;
  for (auto _ : state) {
    for (const std::string& file : files) {
      int host = open(file.c_str(), O_RDONLY | O_CLOEXEC);
      if (host < 0) continue;
      benchmark::DoNotOptimize(read(host, buffer, sizeof buffer));
      close(host);
      ++securities;
    }
  }
  state.counters["per_security"] =
      benchmark::Counter(static_cast<double>(securities),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(load_only)->Unit(benchmark::kMicrosecond);
BENCHMARK(indicators_and_rules)->Unit(benchmark::kMicrosecond);
BENCHMARK(per_security_pipeline)->Unit(benchmark::kMicrosecond);
BENCHMARK(whole_pass)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(plain_read)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(layer_read)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
