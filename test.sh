#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the engine's tests
# again with AddressSanitizer and UndefinedBehaviorSanitizer, then a short run of each fuzz target.
# Leak checks stay off until every script object (timers, watchers, the second machine's) is
# reclaimed by a collector.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/check-includes.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DSWFSHELL_ENGINE_ONLY=ON -DSWFSHELL_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs" --target unit_tests
(cd build/asan && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs")

# The fuzz targets, 30 seconds each under both sanitizers, and every input of
# tests/fuzz/regressions/ replayed (a separate clang build in build/fuzz; see tests/fuzz/README.md).
FUZZ_BUILD_JOBS=$jobs tests/fuzz/run.sh --smoke 30
