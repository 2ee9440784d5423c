#!/usr/bin/env bash
# Times zeldata calibrate as whole processes on a demo market (10,000
# securities, three years up to 2024-06-28; the default period is the year
# up to that day, about 250 trading days):
#   - the cost per event of --jobs 1 against the engine pipeline benchmark's
#     "indicators and rules" of one security (one window, both stages, the
#     rules of its latest day: the work of one event);
#   - the speed-up of --jobs 2, 4 and 8 over --jobs 1;
#   - the peak memory of each.
# Each is run REPS times (default 3) and the median elapsed time is given.
# The page cache is warm throughout. On a machine shared with other work the
# ratios are what counts.
#
#   tools/zeldata/calibrate_bench.sh [WORK_FOLDER] [SECURITIES] [REPS]
#
# WORK_FOLDER (default /tmp/zel_calibrate_bench) keeps the market for later
# runs. The script builds zeldata and engine_pipeline_bench in build/bench
# (Release) when they are not there.
set -euo pipefail
cd "$(dirname "$0")/../.."
source_dir=$PWD

work=${1:-/tmp/zel_calibrate_bench}
securities=${2:-10000}
reps=${3:-3}
zeldata=$source_dir/build/bench/tools/zeldata/zeldata
pipeline=$source_dir/build/bench/tools/zeldata/engine_pipeline_bench
if [[ ! -x $zeldata || ! -x $pipeline ]]; then
  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEL_BENCHMARKS=ON >/dev/null
  cmake --build build/bench -j4 --target zeldata engine_pipeline_bench >/dev/null
fi

mkdir -p "$work"
cd "$work"
if [[ ! -f market/SECLIST.IDX ]]; then
  rm -rf market
  "$zeldata" demo market --securities "$securities" --end 2024-06-28 2>/dev/null
fi
# A parameters file without holidays (the demo has no rows on the exchange's).
head -c 512 /dev/zero >SYSPARMS.IDX
printf '\375' | dd of=SYSPARMS.IDX bs=1 seek=210 conv=notrunc 2>/dev/null

# Elapsed seconds of one whole process; its peak memory (kB) goes to rss.txt.
elapsed() {
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f %M -o rss.txt "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

events=$("$zeldata" calibrate market --jobs 8 | head -n 1 | sed -n 's/.*), \([0-9]*\) events.*/\1/p')
per_security=$(ZEL_BENCH_MARKET=$work/market "$pipeline" --benchmark_filter='^indicators_and_rules$' \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
  awk -F, '/_median"?,/ { print $3 / ($5 ~ /ns/ ? 1000 : 1) }')  # microseconds

echo "$securities securities, $events events; medians of $reps runs; $(nproc) processors"
echo "indicators and rules of one security (pipeline benchmark): $per_security us"
one=
for jobs in 1 2 4 8; do
  runs=() peak=0
  for ((r = 1; r <= reps; ++r)); do
    runs+=("$(elapsed "$zeldata" calibrate market --jobs "$jobs" --csv)")
    peak=$(awk -v a="$peak" -v b="$(cat rss.txt)" 'BEGIN { print (b > a ? b : a) }')
  done
  m=$(printf '%s\n' "${runs[@]}" | median)
  [[ -z $one ]] && one=$m
  awk -v j="$jobs" -v m="$m" -v one="$one" -v e="$events" -v p="$per_security" -v k="$peak" \
    -v runs="${runs[*]}" 'BEGIN {
      printf "--jobs %d  %.3f s (runs %s)  speed-up %.2f (%.2f of the jobs)  peak %.1f MB", j, m, runs, one / m, one / m / j, k / 1024
      if (j == 1) printf "  %.2f us per event, %.2f x indicators and rules", m * 1e6 / e, m * 1e6 / e / p
      printf "\n" }'
done
