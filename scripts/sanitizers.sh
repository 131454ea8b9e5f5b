#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in build-asan and runs
# the whole test suite there, leak detection on; then opens and closes every dialog-mode window
# 300 times under the leak sanitizer. Any report fails the run.
#   scripts/sanitizers.sh [build|test]     (both by default)
set -euo pipefail
cd "$(dirname "$0")/.."
phase=${1:-all}

if [ "$phase" != test ]; then
  bash scripts/setup.sh --tests
  flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
  cmake --build build-asan
fi
[ "$phase" != build ] || exit 0

export ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Leaks inside third-party libraries only, each named in the file.
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
# The package is checked in the ordinary build; this one would only add the sanitizers' libraries.
ctest --test-dir build-asan --output-on-failure -E test_packaging

echo "== leak check: 300 openings of every dialog-mode window"
INSPECTION_CYCLES=300 QT_QPA_PLATFORM=offscreen build-asan/tests/test_robustness manyOpenings
