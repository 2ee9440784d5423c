#!/usr/bin/env bash
# Installs what the build needs (as root), builds everything with AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"

# Every package is named: they are installed without their recommendations
# (clang only recommends its fuzzing runtime, libclang-rt-14-dev).
# libcairo2-dev and fonts-dejavu-core: the PDF printouts and the charts;
# poppler-utils: the tests read the PDFs back.
source ./install_packages.sh
install_packages cmake g++ make pkgconf libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev tmux \
  clang libclang-rt-14-dev libcairo2-dev fonts-dejavu-core poppler-utils

scratch=()
trap 'rm -rf "${scratch[@]}"' EXIT

build=build/test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON
cmake --build "$build" -j "$(nproc)"

# A short fixed run of each fuzz target over its corpus, where clang (and
# its libFuzzer) is at hand: the keyed files, the price file load, the
# message file reader and viewer, the parameters file load, the CSV import.
if command -v clang++ >/dev/null; then
  fuzz_build=build/fuzz
  cmake -S . -B "$fuzz_build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DZEL_SANITIZE=ON -DZEL_FUZZ=ON
  fuzz_targets=(
    "files/keyed_file_fuzz files/fuzz_corpus 6000"
    "engine/price_history_fuzz engine/fuzz_corpus 20000"
    "lib/message_file_fuzz lib/fuzz_corpus/message_file 20000"
    "lib/sysparms_fuzz lib/fuzz_corpus/parameters 600"
    "tools/zeldata/price_csv_fuzz tools/zeldata/fuzz_corpus 4096"
  )
  names=()
  for target in "${fuzz_targets[@]}"; do
    read -r binary _ _ <<<"$target"
    names+=("$(basename "$binary")")
  done
  cmake --build "$fuzz_build" --target "${names[@]}" -j "$(nproc)"
  for target in "${fuzz_targets[@]}"; do
    read -r binary corpus max_len <<<"$target"
    fuzz_corpus=$(mktemp -d)
    scratch+=("$fuzz_corpus")
    cp "$corpus"/*.bin "$fuzz_corpus"
    "$fuzz_build/$binary" "$fuzz_corpus" -runs=3000 -seed=1 -max_len="$max_len" \
      -artifact_prefix="$fuzz_build/$(basename "$binary")-"
  done
fi

# Last, so that its summary closes the output. The tests must touch only
# their own files: they run with a home holding a shell history and with
# ZEL_SCREEN and ZEL_SCREEN_LOG naming files, and all three must come out as
# they went in.
canary=$(mktemp -d)
scratch+=("$canary")
mkdir "$canary/home" "$canary/before"
printf 'echo canary history\n' > "$canary/home/.bash_history"
printf 'canary screen\n' > "$canary/screen.txt"
printf 'canary screen log\n' > "$canary/screen.log"
cp "$canary/home/.bash_history" "$canary/screen.txt" "$canary/screen.log" "$canary/before/"
status=0
HOME="$canary/home" ZEL_SCREEN="$canary/screen.txt" ZEL_SCREEN_LOG="$canary/screen.log" \
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?
for f in home/.bash_history screen.txt screen.log; do
  if ! cmp -s "$canary/$f" "$canary/before/$(basename "$f")"; then
    echo "test.sh: the tests changed a file of the caller's: $f" >&2
    status=1
  fi
done
exit "$status"
