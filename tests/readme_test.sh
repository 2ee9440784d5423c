#!/usr/bin/env bash
# Runs the commands of README.md as they are written: every ```sh block, in
# order, in one shell, in a copy of the source tree with a private home and
# no ZEL_ settings of the caller. Left out: the line ./test.sh (it would run
# the tests again) and the blocks after a line "<!-- readme-test: skip -->".
# The README's interactive commands get scripted keys; `lp` is a stand-in
# that keeps what it is given; the user's downloads and a copy of a DOS
# drive C are made from demo markets first.
# The clock is CLOCK (YYYY-MM-DDTHH:MM:SS), a day after the example data: the
# README must hold on any day of the year, the turn of the year included.
# Usage: readme_test.sh SOURCE_DIR BUILD_DIR [CLOCK]
set -euo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
clock=${3:-2024-07-01T10:00:00}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for name in $(compgen -e | grep '^ZEL_' || true); do unset "$name"; done
export ZEL_CLOCK=$clock
export HOME=$work/home
mkdir -p "$HOME" "$work/src" "$work/stubs"
tar -C "$source_dir" --exclude=./build --exclude=./demo --exclude=./.git -cf - . | tar -C "$work/src" -xf -
cat >"$work/stubs/lp" <<STUB
#!/bin/sh
cat >>"$work/lp.out"
STUB
chmod +x "$work/stubs/lp"
export PATH="$work/stubs:$PATH"

# The user's downloads: two securities' prices as CSV.
zeldata=$build_dir/tools/zeldata/zeldata
"$zeldata" demo "$work/market" --securities 2 --end 2024-06-28 2>/dev/null
mkdir -p "$HOME/zel/downloads"
"$zeldata" show "$work/market" SYN0001 >"$HOME/zel/downloads/ibm.csv"
"$zeldata" show "$work/market" SYN0002 >"$HOME/zel/downloads/aa.csv"
# A copy of a DOS drive C: ZEL holds SYSPARMS.IDX (data path C:\ZEL\DATA)
# and the old message files, ZEL\DATA the data; the names below ZEL are in
# lower case.
"$build_dir/bin/zel" init "$work/dos" >/dev/null
mkdir -p "$HOME/dosc/ZEL"
cp "$work/dos/SYSPARMS.IDX" "$HOME/dosc/ZEL/sysparms.idx"
cp "$work/dos/ZELLIB.MSG" "$HOME/dosc/ZEL/zellib.msg"
cp "$work/dos/KMR.MSG" "$HOME/dosc/ZEL/kmr.msg"
"$zeldata" demo "$HOME/dosc/ZEL/data" --securities 20 --end 2024-06-28 2>/dev/null
for file in "$HOME"/dosc/ZEL/data/*; do
  mv "$file" "$(dirname "$file")/$(basename "$file" | tr 'A-Z' 'a-z')"
done

# The keys of the README's interactive commands.
declare -A keys=(
  [zel]='<Esc>'
  [zel expert]='P'
  [zel review --date 2024-06-28]='P'
  [zel params]='<Esc>'
  [zel holidays]='<Esc>'
  [zel colours]='<Esc>'
)

script=$work/readme.sh
{
  echo 'set -euo pipefail'
  skip=0 in_block=0
  while IFS= read -r line; do
    if ((in_block)); then
      if [[ $line =~ ^[[:space:]]*\`\`\`$ ]]; then
        in_block=0
        continue
      fi
      ((skip)) && continue
      command=$(sed -E 's/^[[:space:]]+//; s/[[:space:]]+#.*$//' <<<"$line")
      [[ -z $command || $command == \#* || $command == ./test.sh ]] && continue
      printf 'echo %q\n' "+ $command"
      if [[ -n ${keys[$command]:-} ]]; then
        printf 'ZEL_KEYS=%q %s\n' "${keys[$command]}" "$command"
      else
        printf '%s\n' "$command"
      fi
    elif [[ $line =~ ^[[:space:]]*\`\`\`sh$ ]]; then
      in_block=1
    elif [[ $line == '<!-- readme-test: skip -->' ]]; then
      skip=2
    fi
    # The marker holds for the block right after it.
    if ((skip == 2)) && ((in_block)); then skip=1; elif ((skip == 1)) && ((!in_block)); then skip=0; fi
  done <"$work/src/README.md"
} >"$script"

cd "$work/src"
if ! bash "$script" </dev/null >"$work/log" 2>&1; then
  cat "$work/log"
  echo "FAILED: the last command above" >&2
  exit 1
fi

# What the commands left: the demo's printout, the installation's, the
# reports sent to lp and to a file, the copy of the DOS drive's.
failures=0
expect() {
  if ! grep -q -- "$2" "$1" 2>/dev/null; then
    echo "missing in $1: $2" >&2
    failures=$((failures + 1))
  fi
}
expect "$work/log" "The Expert Analysis of the demo market is in $work/src/demo/LPT1.PRN"
expect "$work/src/demo/LPT1.PRN" "Expert Analysis Report"
expect "$HOME/zel/LPT1.PRN" "Master Security List"
expect "$HOME/zel/LPT1.PRN" "INTL BUSINESS MACHINES"
expect "$HOME/reports.prn" "Expert Analysis Report"
expect "$work/lp.out" "Expert Analysis Report"
expect "$HOME/dosc/ZEL/LPT1.PRN" "Expert Analysis Report"
expect "$HOME/.local/share/bash-completion/completions/zel" "complete -o filenames -F _zel zel"
# The Messages example printed the log and kept it: no holiday reminder took
# its first key.
expect "$work/log" "Communications Error Message Report"
expect "$HOME/zel/COMM.ER" "CONNECT FAILED"
if ((failures)); then
  cat "$work/log"
  exit 1
fi
echo "README at $clock: $(grep -c '^+ ' "$work/log") commands ran"
