#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs (only those missing),
# then configures and builds into build/ (or $1) with CMake and Ninja.
# Extra arguments go to CMake. PELKO_TARGETS, when set, names the targets to
# build (separated by spaces); otherwise everything is built.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qtbase5-private-dev qttools5-dev qttools5-dev-tools qttranslations5-l10n
    libqt5x11extras5-dev libxcb1-dev
    libqt5svg5-dev qtmultimedia5-dev libqt5webkit5-dev libqt5sql5-sqlite
    libsqlite3-dev libcjson-dev libssl-dev qtkeychain-qt5-dev libjpeg-dev libpng-dev libfontconfig-dev
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format
    xvfb xauth fonts-dejavu-core fonts-wqy-zenhei
)
# One query for all of them: a query per package costs seconds on a busy machine.
declare -A installed=()
while read -r name state; do
    if [ "$state" = "install ok installed" ]; then
        installed[$name]=1
    fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)
missing=()
for p in "${packages[@]}"; do
    [ -n "${installed[$p]:-}" ] || missing+=("$p")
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
# CMake runs when the folder has no build yet or is given other arguments
# than last time (none keep the folder's settings); otherwise Ninja runs it
# again by itself when a CMakeLists.txt changes, and a start with nothing
# changed costs no configure.
arguments="$builddir/.setup-arguments"
if [ ! -f "$builddir/build.ninja" ] || { (($#)) && [ "$(cat "$arguments" 2>/dev/null)" != "$*" ]; }; then
    cmake -S . -B "$builddir" -G Ninja "$@" >/dev/null
    printf '%s' "$*" >"$arguments"
fi
# PELKO_TARGETS is split into words on purpose: one target per word.
# shellcheck disable=SC2086
ninja -C "$builddir" -j "$jobs" ${PELKO_TARGETS:-}
