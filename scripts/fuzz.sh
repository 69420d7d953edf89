#!/usr/bin/env bash
# Builds the fuzz targets under fuzz/ with clang and libFuzzer (address and undefined-behaviour sanitizers)
# into build-fuzz/, writes their seeds and runs each target for a while. Not part of CI.
# Usage: scripts/fuzz.sh [seconds per target (default 60)] [target names, default all:
#        template style encoder page catalogue sheet font reply spans share feed]
# A target stops at its first fault and leaves the input as crash-*/timeout-*/oom-* in build-fuzz/findings/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"

# clang and its libFuzzer runtime, only for this script.
fuzz_packages=(clang libclang-rt-14-dev)
missing=()
for p in "${fuzz_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(template style encoder page catalogue sheet font reply spans share feed)

build=${ORV_FUZZ_DIR:-$root/build-fuzz}
if [ ! -f "$build/build.ninja" ]; then
    CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORV_BUILD_FUZZ=ON -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF
fi
cmake --build "$build" -j "${ORV_JOBS:-$(nproc)}" --target fuzzers

# Qt and fontconfig keep one-time allocations to the end; leaks are not what these targets look for.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz_seeds" "$seeds"
# Spreadsheets and fonts start from files other programs wrote.
mkdir -p "$seeds/sheet" "$seeds/font"
for f in "$root"/tests/data/sheet/*.xlsx; do printf '\001' | cat - "$f" > "$seeds/sheet/$(basename "$f")"; done
for f in "$root"/tests/data/sheet/*.csv; do printf '\000' | cat - "$f" > "$seeds/sheet/$(basename "$f")"; done
find /usr/share/fonts -name 'DejaVuSans.ttf' -o -name 'NotoSansCJK-Regular.ttc' | while read -r f; do
    cp "$f" "$seeds/font/"
done
mkdir -p "$build/findings"

status=0
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus" "$seeds/$target"
    # The longest seed sets the limit: a seed cut short (a catalogue file without its rows) is never read whole.
    max_len=$(find "$seeds/$target" "$corpus" -type f -printf '%s\n' | sort -n | tail -1)
    max_len=$(( ${max_len:-0} > 4096 ? max_len : 4096 ))
    echo "== fuzz_$target for ${seconds}s, inputs up to $max_len bytes"
    if ! "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len="$max_len" \
        -artifact_prefix="$build/findings/$target-" -print_final_stats=1 "$corpus" "$seeds/$target"; then
        echo "fuzz_$target found a fault; the input is in $build/findings/" >&2
        status=1
    fi
done
exit $status
