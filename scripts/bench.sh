#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs them all. Extra arguments go to every benchmark
# (for example --benchmark_filter=Code128).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
build=${ORV_BENCH_DIR:-$root/build-bench}
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=ON
cmake --build "$build" --target benches
for bench in "$build"/bench/bench_*; do
    [ -f "$bench" ] && [ -x "$bench" ] || continue
    echo "== $(basename "$bench")"
    "$bench" "$@"
done
