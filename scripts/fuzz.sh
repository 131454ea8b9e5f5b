#!/usr/bin/env bash
# Builds the libFuzzer fuzzers with clang and runs each for a bounded time.
#
#   bash scripts/fuzz.sh [SECONDS]     (default 60 a fuzzer; give more by hand for a longer hunt)
#
# A crash or a mismatch with a model stops that fuzzer, prints the input and fails the run; the
# raw input is kept in build-fuzz/findings/ to become a regression test.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
bash scripts/setup.sh --tests

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DINSPECTION_FUZZERS=ON >/dev/null
cmake --build "$build" --target fuzzers

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=$build/findings
mkdir -p "$findings"

# The picture fuzzer reads two bytes of box size before the picture: seed it with our small
# pictures behind the size of the checklist's box, 352 × 112 halved to fit in a byte each.
mkdir -p "$work/fuzz_jpeg"
for picture in tests/data/*.jpg; do
  { printf '\xb0\x38'; cat "$picture"; } >"$work/fuzz_jpeg/$(basename "$picture")"
done

# The leaks that matter are checked elsewhere; Qt's own caches at exit would drown them here.
export ASAN_OPTIONS=detect_leaks=0
export QT_QPA_PLATFORM=offscreen
fuzzers=(fuzz_whole_number fuzz_clamped_number fuzz_decimal_text fuzz_jpeg fuzz_gb18030)
failed=()
for fuzzer in "${fuzzers[@]}"; do
  mkdir -p "$work/$fuzzer"
  echo "== $fuzzer for ${seconds}s"
  if ! "$build/tests/fuzz/$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 -artifact_prefix="$findings/$fuzzer-" "$work/$fuzzer" \
      >"$work/$fuzzer.log" 2>&1; then
    tail -n 40 "$work/$fuzzer.log"
    failed+=("$fuzzer")
  else
    grep -E '^stat::number_of_executed_units|^Done' "$work/$fuzzer.log" || tail -n 3 "$work/$fuzzer.log"
  fi
done

echo "fuzzing: $((${#fuzzers[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "faults found by: ${failed[*]} (inputs in $findings)"
  exit 1
fi
