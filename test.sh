#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build, then the engine's tests
# again with AddressSanitizer and UndefinedBehaviorSanitizer, leak checks included.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=Debug -DSWFSHELL_ENGINE_ONLY=ON -DSWFSHELL_SANITIZE=ON >/dev/null
cmake --build build/asan -j"$jobs" --target unit_tests
(cd build/asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j"$jobs")
