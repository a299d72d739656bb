#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs (only those missing),
# then configures and builds into build/ (or $1) with CMake and Ninja.
# Extra arguments go to CMake. PELKO_TARGETS, when set, names the targets to
# build (separated by spaces); otherwise everything is built.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
    libqt5x11extras5-dev libxcb1-dev
    libqt5svg5-dev qtmultimedia5-dev libqt5webkit5-dev libqt5sql5-sqlite
    libsqlite3-dev libcjson-dev libssl-dev qtkeychain-qt5-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth fonts-dejavu-core fonts-wqy-zenhei
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

builddir=${1:-build}
shift || true
jobs=$(nproc)
cmake -S . -B "$builddir" -G Ninja "$@" >/dev/null
targets=()
for t in ${PELKO_TARGETS:-}; do
    targets+=(--target "$t")
done
cmake --build "$builddir" -j "$jobs" "${targets[@]}"
