#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need. Safe to run again.
set -euo pipefail

packages=(
    # toolchain
    build-essential cmake ninja-build ccache pkg-config clang-format
    # Qt
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 qt6-qpa-plugins
    # libraries
    nlohmann-json3-dev libsqlite3-dev libzip-dev libcups2-dev zlib1g-dev libqrcodegencpp-dev qtkeychain-qt6-dev
    # tests and benchmarks
    libgtest-dev libgmock-dev libbenchmark-dev libzxing-dev libzint-dev dmtx-utils
    libpoppler-qt6-dev poppler-utils cups cups-client cups-bsd python3-openpyxl
    # running headless, fonts
    xvfb xauth fonts-dejavu-core fonts-noto-cjk
    # built-in fonts (resources/fonts/builtin_fonts.json)
    fonts-arphic-uming fonts-arphic-ukai fonts-open-sans fonts-dancingscript fonts-comfortaa
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
