#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds the program and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-debian.sh"
build=${ORV_BUILD_DIR:-$root/build}
if [ -f "$build/build.ninja" ]; then
    # An existing folder keeps its options (test.sh may share it); only the program is built.
    ORV_BUILD_TARGET=tagmill "$root/scripts/build.sh" "$build"
else
    "$root/scripts/build.sh" "$build" -DORV_BUILD_TESTS=OFF -DORV_BUILD_BENCH=OFF
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display found. Orvelle is a desktop program; to run it without a screen use:" >&2
    echo "    xvfb-run -a $build/tagmill" >&2
    exit 2
fi
exec "$build/tagmill" "$@"
