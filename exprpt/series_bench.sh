#!/usr/bin/env bash
# Times whole processes side by side over one generated market: the Expert
# Analysis series (group 5, straight to a printer file, no terminal), the
# Action List series the same way, the CSV export of the Expert Analysis
# (zeldata report expert --csv), the chart of one security (zeldata chart, a
# PNG) and cat of the same price files to /dev/null. Each repetition runs
# them in turn; the medians of the wall times and their ratios to cat are
# printed, with the peak memory of each, and the export's ratio to the
# printed series.
#
# Usage: exprpt/series_bench.sh BUILD_DIR [SECURITIES] [REPETITIONS] [FOLDER]
# BUILD_DIR holds exprpt and tools/zeldata/zeldata (an optimised build). The
# market is written once into FOLDER (default /tmp/zel_series_bench) and kept
# for later runs.
set -euo pipefail

build=$(cd "$1" && pwd)
securities=${2:-10000}
repetitions=${3:-7}
folder=${4:-/tmp/zel_series_bench}
exprpt=$build/exprpt/exprpt
plain_read=$build/exprpt/plain_read
zeldata=$build/tools/zeldata/zeldata
before=${ZEL_BENCH_BEFORE:-}
market=$folder/market-$securities
run=$folder/run
mkdir -p "$folder" "$run"

if [[ ! -f $market/SECLIST.DAT ]]; then
  rm -rf "$market"
  "$zeldata" demo "$market" --securities "$securities" --end 2024-06-28 >&2
fi

# SYSPARMS.IDX in the current folder: data path C:\ (drive C is the
# market), the holidays of 2024 (no reminder), the format marker.
put() { printf '%b' "$2" | dd of="$run/SYSPARMS.IDX" bs=1 seek="$1" conv=notrunc status=none; }
word() { printf '\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8)); }
head -c 512 /dev/zero >"$run/SYSPARMS.IDX"
put 0 'C:\\'
put 210 "$(word 253)"
put 212 "$(word 16072)"  # New Year's Day 2024
put 226 "$(word 16431)"  # Christmas Day 2024

prices=("$market"/SYN*.DAT)
cd "$run"
export ZEL_DRIVE_C=$market ZEL_CLOCK=2024-07-01T09:00:00 ZEL_KEYS=

# One timed process: appends "seconds kilobytes" (wall time, peak resident
# memory) to the file of its name.
timed() {
  local name=$1 start end
  shift
  start=$(date +%s%N)
  /usr/bin/time -f '%M' -o "$run/memory" "$@"
  end=$(date +%s%N)
  echo "$(awk -v ns=$((end - start)) 'BEGIN { printf "%.4f", ns / 1e9 }') $(cat "$run/memory")" >>"$run/$name.time"
}
# series NAME GROUP [EXPRPT]
series() {
  rm -f "$run/$1.prn"
  ZEL_PRINTER=$run/$1.prn timed "$1" "${3:-$exprpt}" S 16251 "$2" 2
}
# round REPETITION: the two builds take turns at going first.
round() {
  if [[ -n $before ]] && (($1 % 2 == 1)); then
    series expert-0 5YNNNN "$before"
    series action-0 5NYNNN "$before"
  fi
  series expert 5YNNNN
  series action 5NYNNN
  if [[ -n $before ]] && (($1 % 2 == 0)); then
    series expert-0 5YNNNN "$before"
    series action-0 5NYNNN "$before"
  fi
  timed export "$zeldata" report expert "$market" --date 2024-06-28 --csv >"$run/export.csv" 2>/dev/null
  timed chart "$zeldata" chart "$market" SYN0005 --date 2024-06-28 -o "$run/chart.png" 2>/dev/null
  timed cat cat "${prices[@]}" >/dev/null
  timed plain "$plain_read" "${prices[@]}"
}

round 0  # warm the page cache
rm -f "$run"/*.time
for ((i = 0; i < repetitions; i++)); do round "$i"; done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cat_seconds=$(cut -d' ' -f1 "$run/cat.time" | median)
plain_seconds=$(cut -d' ' -f1 "$run/plain.time" | median)
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
names=(expert action)
[[ -n $before ]] && names+=(expert-0 action-0)
names+=(export chart cat plain)
printf '%d securities, %d repetitions (%s)\n' "$securities" "$repetitions" "$market"
printf '%-9s %12s %10s %10s %14s\n' run "median s" "x plain" "x cat" "peak RSS kB"
for name in "${names[@]}"; do
  seconds=$(cut -d' ' -f1 "$run/$name.time" | median)
  memory=$(cut -d' ' -f2 "$run/$name.time" | sort -n | tail -1)
  printf '%-9s %12s %10s %10s %14s\n' "$name" "$seconds" "$(ratio "$seconds" "$plain_seconds")" \
    "$(ratio "$seconds" "$cat_seconds")" "$memory"
done
if [[ -n $before ]]; then
  for name in expert action; do
    if cmp -s "$run/$name.prn" "$run/$name-0.prn"; then
      echo "$name: printed the same bytes before and after"
    else
      echo "$name: the printed reports differ before and after" >&2
      exit 1
    fi
  done
fi
printf 'printed: expert %s bytes, action %s bytes; export %s lines\n' "$(wc -c <"$run/expert.prn")" \
  "$(wc -c <"$run/action.prn")" "$(wc -l <"$run/export.csv")"
export_seconds=$(cut -d' ' -f1 "$run/export.time" | median)
expert_seconds=$(cut -d' ' -f1 "$run/expert.time" | median)
awk -v a="$export_seconds" -v b="$expert_seconds" 'BEGIN { printf "export / expert series: %.3f\n", a / b }'
