#!/usr/bin/env bash
# Peak memory and time of importing one big download of many securities:
# a CSV with a Symbol column, its rows in date order (all securities of a
# day, then the next day), imported with --add into an empty data folder.
# Each zeldata given is run REPS times (default 3), in turn, and the
# medians of the elapsed time and of the peak memory are given, the memory
# also as a multiple of the CSV's size; then the same for the file with a
# Saturday as its last row, which is read and checked whole and refused
# (nothing written): the reading alone.
#
#   tools/zeldata/bigcsv_bench.sh [WORK_FOLDER] [SECURITIES] [REPS] [ZELDATA ...]
#
# WORK_FOLDER (default /tmp/zel_bigcsv_bench) is emptied first. Without a
# ZELDATA the script builds zeldata in build/bench (Release) when it is not
# there; give two to compare builds side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."

work=${1:-/tmp/zel_bigcsv_bench}
securities=${2:-1500}
reps=${3:-3}
shift $(($# < 3 ? $# : 3))
programs=("$@")
if ((${#programs[@]} == 0)); then
  programs=(build/bench/tools/zeldata/zeldata)
  if [[ ! -x ${programs[0]} ]]; then
    cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build/bench -j4 --target zeldata >/dev/null
  fi
fi

rm -rf "$work"
mkdir -p "$work"

# About four and a half years of weekdays up to Friday 2024-06-28.
dates=$work/dates.txt
for i in $(seq 0 1699); do
  day=$(date -u -d "2019-11-03 + $i days" +%F%u)
  [[ ${day:10} -le 5 ]] && echo "${day:0:10}"
done >"$dates"

csv=$work/big.csv
awk -v n="$securities" '
  NR == FNR { dates[++days] = $0; next }
  END {
    srand(1)
    print "Date,Symbol,Open,High,Low,Close,Volume"
    for (s = 1; s <= n; ++s) price[s] = 5 + 400 * rand()
    for (d = 1; d <= days; ++d) {
      for (s = 1; s <= n; ++s) {
        price[s] *= 1 + (rand() - 0.5) / 25
        open = price[s] * (1 + (rand() - 0.5) / 100)
        high = price[s] * (1 + rand() / 50); low = price[s] * (1 - rand() / 50)
        printf "%s,S%04d,%.2f,%.2f,%.2f,%.2f,%d\n", dates[d], s, open, high, low, price[s], 1000 + int(rand() * 9000000)
      }
    }
  }' "$dates" /dev/null >"$csv"
csv_bytes=$(stat -c %s "$csv")
bad=$work/bad.csv
{ cat "$csv"; echo "2024-06-29,S0001,1.00,1.00,1.00,1.00,1000"; } >"$bad"

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# One import of each program in turn, REPS times; the figures of each go
# to elapsed[p] and rss[p]. $1: the CSV, $2: the exit status it gives.
declare -A elapsed rss
measure() {
  elapsed=() rss=()
  for ((r = 1; r <= reps; ++r)); do
    for p in "${!programs[@]}"; do
      zeldata=${programs[$p]}
      rm -rf "$work/market"
      mkdir "$work/market"
      "$zeldata" init "$work/market" >/dev/null 2>&1
      status=0
      /usr/bin/time -f "%e %M" -o "$work/time.txt" "$zeldata" import "$work/market" "$1" --add \
        >/dev/null 2>"$work/err.txt" || status=$?
      if ((status != $2)); then
        cat "$work/err.txt" >&2
        exit 1
      fi
      read -r seconds kb < <(tail -1 "$work/time.txt")
      elapsed[$p]+="$seconds "
      rss[$p]+="$kb "
    done
  done
}
report() {
  for p in "${!programs[@]}"; do
    e=$(printf '%s\n' ${elapsed[$p]} | median)
    m=$(printf '%s\n' ${rss[$p]} | median)
    awk -v name="${programs[$p]}" -v e="$e" -v m="$m" -v runs="${elapsed[$p]}" -v b="$csv_bytes" 'BEGIN {
      printf "  %s\n    %s s (runs: %s)  peak memory %d kB, %.2f times the CSV\n", name, e, runs, m, m * 1024 / b }'
  done
}

echo "$securities securities, $(wc -l <"$dates") days each: $csv_bytes bytes; medians of $reps runs"
measure "$csv" 0
echo "import --add into a new market:"
report
measure "$bad" 1
echo "the same file with a bad last row (read, checked and refused):"
report
