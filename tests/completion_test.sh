#!/usr/bin/env bash
# The bash completions of zel and zeldata offer the commands and options of
# the tools' own help, report names after "zel series", and folders.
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
expect _zeldata "--strip-suffix" zeldata import market prices.csv --str
expect _zeldata "" zeldata import market prices.csv --strip-suffix ""
((failures == 0)) && echo "completions: every case offered what it should"
exit $((failures > 0))
