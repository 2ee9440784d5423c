#!/usr/bin/env bash
# The bash completions of zel and zeldata offer the commands and options of
# the tools' own help, report names after "zel series" and "zeldata report",
# the tickers of the data folder where a ticker goes, and folders.
# Usage: completion_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
source_dir=$(cd "$1" && pwd)
build_dir=$(cd "$2" && pwd)
source "$source_dir/tools/completions/zel"
source "$source_dir/tools/completions/zeldata"
export PATH="$build_dir/bin:$PATH"
cd "$(mktemp -d)"
trap 'rm -rf "$PWD"' EXIT
mkdir market

failures=0
# expect FUNCTION "EXPECTED WORDS" WORD...: the completion of the last word.
expect() {
  local function=$1 expected=$2
  shift 2
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  "$function"
  if [[ "${COMPREPLY[*]}" != "$expected" ]]; then
    echo "$*: offered [${COMPREPLY[*]}], expected [$expected]" >&2
    failures=$((failures + 1))
  fi
}
expect _zel "init expert long actions weighted review master series params messages holidays colours setup --help --version" zel ""
expect _zel "series setup" zel se
expect _zel "--date --print --help" zel expert --
expect _zel "--date --help" zel master --
expect _zel "--force --help" zel init --
expect _zel "expert,review" zel series expert,r
expect _zel "market" zel init ma
expect _zeldata "demo" zeldata de
expect _zeldata "--year --installation --help" zeldata holidays --
expect _zeldata "market" zeldata check m
expect _zeldata "market" zeldata holidays --installation m
expect _zeldata "" zeldata demo market --end ""
expect _zeldata "expert long actions weighted review master" zeldata report ""
expect _zeldata "review" zeldata report re
zeldata demo market --securities 3 --end 2024-06-28 2>/dev/null
expect _zeldata "SYN0001 SYN0002 SYN0003" zeldata explain market ""
expect _zeldata "SYN0002" zeldata chart market --date 2024-06-28 SYN0002
expect _zeldata "SYN0003" zeldata show market SYN0003
expect _zeldata "SYN0001" zeldata remove --prices market SYN0001
expect _zeldata "market" zeldata report expert m
expect _zeldata "--allow-future --allow-gap" zeldata import market --allow-
expect _zeldata "calibrate" zeldata ca
expect _zeldata "--from --to --horizons --threshold --csv --chart --jobs --help" zeldata calibrate market --
expect _zeldata "" zeldata calibrate market --horizons ""
expect _zeldata "" zeldata calibrate market --jobs ""
expect _zeldata "market" zeldata calibrate market --chart m
expect _zeldata "--securities --years --end --seed --random-walk --help" zeldata demo market --
expect _zeldata "--strip-suffix" zeldata import market prices.csv --str
expect _zeldata "" zeldata import market prices.csv --strip-suffix ""
((failures == 0)) && echo "completions: every case offered what it should"
exit $((failures > 0))
