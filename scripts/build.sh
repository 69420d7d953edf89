#!/usr/bin/env bash
# Configures and builds into a build folder. Usage: scripts/build.sh [build-dir] [extra cmake args...]
# ORV_BUILD_TARGET builds one target instead of all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
jobs=${ORV_JOBS:-$(nproc)}
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja "$@"
elif [ $# -gt 0 ]; then
    cmake "$build" "$@"
fi
# CMake 3.25's moc step misses headers added to a target after the tree was configured; when the set of
# source files changes, make every moc step look again.
sources_stamp=$(cd "$root" && find src tests host bench -name '*.h' -o -name '*.cpp' | sort | md5sum | cut -d' ' -f1)
if [ "$(cat "$build/.orv-sources" 2>/dev/null)" != "$sources_stamp" ]; then
    find "$build" -path '*_autogen/timestamp' -delete 2>/dev/null || true
    echo "$sources_stamp" > "$build/.orv-sources"
fi
cmake --build "$build" -j "$jobs" ${ORV_BUILD_TARGET:+--target "$ORV_BUILD_TARGET"}
