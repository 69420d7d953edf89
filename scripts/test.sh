#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
build=${ORV_BUILD_DIR:-$root/build}
# run.sh may have configured the same folder without tests; ctest would then run the old test programs.
# Tests are always switched on here, after any extra arguments, so the run is never stale.
# Warnings fail the build here, so the tree stays free of them.
"$root/scripts/build.sh" "$build" "$@" -DORV_BUILD_TESTS=ON -DORV_WERROR=ON
cd "$build"
ctest --output-on-failure -j "${ORV_JOBS:-$(nproc)}" --timeout 300
