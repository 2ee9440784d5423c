#!/usr/bin/env bash
# Times zeldata import as whole processes against cp of the same bytes:
#   bulk    a new market from 10,000 CSV files (import DIR FOLDER --add)
#   update  a day's update of those 10,000 securities (one new row each)
# Each is run REPS times (default 5) and the median elapsed time is given,
# with the ratio to the median of cp. The page cache is warm throughout, and
# clean when each timed step starts.
#
#   tools/zeldata/import_bench.sh [WORK_FOLDER] [SECURITIES] [REPS]
#
# WORK_FOLDER (default /tmp/zel_import_bench) is emptied first. The script
# builds zeldata in build/bench (Release) when it is not there; ZELDATA names
# another zeldata to time instead (a build of another commit, to compare).
# Commits reach the disk as in normal use: the data folder's syncs are on.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=${1:-/tmp/zel_import_bench}
securities=${2:-10000}
reps=${3:-5}
zeldata=${ZELDATA:-build/bench/tools/zeldata/zeldata}
if [[ -z ${ZELDATA:-} && ! -x $zeldata ]]; then
  cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build/bench -j8 --target zeldata >/dev/null
fi

rm -rf "$work"
mkdir -p "$work/csv" "$work/update"

# Three years of weekdays up to Friday 2024-06-28, then the Monday after.
dates=$work/dates.txt
for i in $(seq 0 1095); do
  day=$(date -u -d "2021-07-01 + $i days" +%F%u)
  [[ ${day:10} -le 5 ]] && echo "${day:0:10}"
done >"$dates"
next_day=2024-07-01

# One CSV per security, a random walk each; the update holds the next day.
awk -v n="$securities" -v out="$work" -v next_day="$next_day" '
  NR == FNR { dates[++days] = $0; next }
  END {
    srand(1)
    for (s = 1; s <= n; ++s) {
      name = sprintf("S%05d", s)
      file = out "/csv/" name ".csv"
      print "Date,Open,High,Low,Close,Volume" > file
      price = 20 + 80 * rand()
      for (d = 1; d <= days; ++d) {
        price *= 1 + (rand() - 0.5) / 25
        high = price * (1 + rand() / 50); low = price * (1 - rand() / 50)
        printf "%s,%.2f,%.2f,%.2f,%.2f,%d\n", dates[d], price, high, low, price, 1000 + int(rand() * 900000) > file
      }
      close(file)
      file = out "/update/" name ".csv"
      print "Date,Open,High,Low,Close,Volume" > file
      printf "%s,%.2f,%.2f,%.2f,%.2f,%d\n", next_day, price, price * 1.01, price * 0.99, price, 5000 > file
      close(file)
    }
  }' "$dates" /dev/null

# Elapsed seconds of one whole process; its peak memory (kB) goes to rss.txt.
# What the steps before it left unwritten is written out first (sync, not
# timed), so an import's own syncs do not wait for the copies made for the
# benchmark.
elapsed() {
  local start end
  sync
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/rss.txt" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  awk -v ns=$((end - start)) 'BEGIN { printf "%.3f\n", ns / 1e9 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b > 0 ? a / b : 0) }'; }

bulk=() bulk_cp=() bulk_cp_out=() update=() update_cp=() update_cp_out=()
for ((r = 1; r <= reps; ++r)); do
  rm -rf "$work/market" "$work/copy"
  mkdir "$work/market"
  $zeldata init "$work/market" 2>/dev/null
  bulk+=("$(elapsed $zeldata import "$work/market" "$work/csv" --add)")
  bulk_rss=$(cat "$work/rss.txt")
  bulk_cp+=("$(elapsed cp -r "$work/csv" "$work/copy")")
  rm -rf "$work/copy"
  bulk_cp_out+=("$(elapsed cp -r "$work/market" "$work/copy")")
  rm -rf "$work/copy"
  cp -a "$work/market" "$work/before"
  update+=("$(elapsed $zeldata import "$work/market" "$work/update")")
  update_rss=$(cat "$work/rss.txt")
  update_cp+=("$(elapsed cp -r "$work/update" "$work/copy")")
  rm -rf "$work/copy"
  update_cp_out+=("$(elapsed cp -r "$work/before" "$work/copy")")
  rm -rf "$work/copy" "$work/before"
done

csv_bytes=$(du -sb "$work/csv" | cut -f1)
market_bytes=$(du -sb "$work/market" | cut -f1)
update_bytes=$(du -sb "$work/update" | cut -f1)
b=$(printf '%s\n' "${bulk[@]}" | median)
bc=$(printf '%s\n' "${bulk_cp[@]}" | median)
bo=$(printf '%s\n' "${bulk_cp_out[@]}" | median)
u=$(printf '%s\n' "${update[@]}" | median)
uc=$(printf '%s\n' "${update_cp[@]}" | median)
uo=$(printf '%s\n' "${update_cp_out[@]}" | median)
echo "$securities securities, $(wc -l <"$dates") days each; medians of $reps runs (seconds)"
echo "bulk import --add      $b   (runs: ${bulk[*]}; peak memory $bulk_rss kB)"
echo "  cp of the CSV files  $bc   $csv_bytes bytes: import takes $(ratio "$b" "$bc") times as long"
echo "  cp of the market     $bo   $market_bytes bytes: import takes $(ratio "$b" "$bo") times as long"
echo "day's update           $u   (runs: ${update[*]}; peak memory $update_rss kB)"
echo "  cp of the CSV files  $uc   $update_bytes bytes: update takes $(ratio "$u" "$uc") times as long"
echo "  cp of the market     $uo   $market_bytes bytes (what the update reads and rewrites): $(ratio "$u" "$uo") times"
