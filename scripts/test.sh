#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
build=${ORV_BUILD_DIR:-$root/build}
"$root/scripts/build.sh" "$build" "$@"
cd "$build"
ctest --output-on-failure -j "${ORV_JOBS:-$(nproc)}" --timeout 300
