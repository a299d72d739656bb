#!/usr/bin/env bash
# Sets up, builds and runs every test (headless).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build
# Every C++ file stays formatted as .clang-format says.
scripts/check-format.sh
export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# Fuzz targets need clang's libFuzzer: a separate small build, each target
# run for a bounded time.
if ls */fuzz/CMakeLists.txt >/dev/null 2>&1; then
    CC=clang CXX=clang++ scripts/setup.sh build-fuzz -DPELKO_FUZZ_ONLY=ON -DPELKO_BUILD_TESTS=OFF -DPELKO_BUILD_BENCH=OFF
    ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
fi

# The tests spend most of their time waiting for the stand-ins' late
# answers (their processor time is about a sixth of it): three to a core.
ctest --test-dir build --output-on-failure -j "$((jobs * 3))" --timeout 600
