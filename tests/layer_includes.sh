#!/usr/bin/env bash
# Fails when a folder includes a header of a folder above it. The layers, from
# the bottom: platform < files < lib < engine < exprpt, sysutil < tools < tests;
# the two programs never include each other.
# Usage: layer_includes.sh SOURCE_DIR
set -euo pipefail
cd "$1"

rank() {
  case "$1" in
    platform) echo 0 ;;
    files) echo 1 ;;
    lib) echo 2 ;;
    engine) echo 3 ;;
    exprpt | sysutil) echo 4 ;;
    tools) echo 5 ;;
    tests) echo 6 ;;
    *) echo -1 ;;
  esac
}

failures=0
while IFS=: read -r file line text; do
  from=${file%%/*}
  to=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
  from_rank=$(rank "$from")
  to_rank=$(rank "$to")
  ((to_rank < 0)) && continue
  if ((to_rank > from_rank)) || { ((to_rank == 4 && from_rank == 4)) && [[ $to != "$from" ]]; }; then
    echo "$file:$line: $from must not include $to: $text"
    failures=$((failures + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' \
           platform files lib engine exprpt sysutil tools tests 2>/dev/null || true)

if ((failures)); then
  echo "$failures include(s) reach a higher layer"
  exit 1
fi
echo "every include points down"
