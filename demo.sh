#!/usr/bin/env bash
# The demo: installs what the build needs (as root; otherwise it prints the
# apt-get line), builds the release programs in build/release, makes a demo
# installation in demo/ with a synthetic market and opens its Expert
# Analysis on the terminal. Without a terminal it prints the Expert
# Analysis to the installation's printer file and says where it is.
set -euo pipefail
cd "$(dirname "$0")"

source ./install_packages.sh
install_packages cmake g++ make pkgconf libncurses-dev libgtest-dev libgmock-dev libcairo2-dev fonts-dejavu-core

build=build/release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target programs >/dev/null
bin=$PWD/$build/bin

# An installation made by an earlier run is used again as it is.
if [[ ! -e demo/SYSPARMS.IDX ]]; then
  "$bin/zel" init demo
  "$bin/zeldata" demo demo/ZEL/DATA
fi
cd demo
if [[ -t 0 && -t 1 ]]; then
  exec "$bin/zel" expert
fi
if [[ -n ${ZEL_PRINTER:-} ]]; then
  "$bin/zel" expert --print
  echo "The Expert Analysis of the demo market went to ZEL_PRINTER ($ZEL_PRINTER)."
else
  rm -f LPT1.PRN
  "$bin/zel" expert --print
  echo "The Expert Analysis of the demo market is in $PWD/LPT1.PRN"
fi
