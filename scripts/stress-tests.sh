#!/usr/bin/env bash
# Runs the test suite N times while stress-ng keeps four CPU workers busy and no locale is
# set: the suite has to hold on a loaded machine and on a bare system. The build comes first,
# unloaded; each run is one whole ctest pass. With --asan it runs the sanitizer suite of
# scripts/sanitizers.sh instead. The last line reads "N passed, M failed"; the status is
# non-zero when a run failed.
#   scripts/stress-tests.sh [--asan] N
set -euo pipefail
cd "$(dirname "$0")/.."
suite=normal
if [ "${1:-}" = --asan ]; then
  suite=asan
  shift
fi
runs=${1:-}
if ! [[ "$runs" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: scripts/stress-tests.sh [--asan] N" >&2
  exit 2
fi

if [ "$suite" = asan ]; then
  bash scripts/sanitizers.sh build
else
  bash scripts/setup.sh --tests
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build build
fi

for variable in $(compgen -e); do
  case "$variable" in LANG | LANGUAGE | LC_*) unset "$variable" ;; esac
done

logs=$(mktemp -d)
stress=""
stop_stress() {
  if [ -n "$stress" ]; then
    kill "$stress" 2>/dev/null || true
    wait "$stress" 2>/dev/null || true
  fi
  rm -rf "$logs"
}
trap stop_stress EXIT
trap 'exit 130' INT TERM
# The time-out only bounds a load that something failed to stop.
stress-ng --cpu 4 --timeout 6h --quiet &
stress=$!
sleep 1
kill -0 "$stress" 2>/dev/null || { echo "stress-ng did not start" >&2; exit 1; }
echo "== $runs runs of the $suite suite under stress-ng --cpu 4, no locale set"

passed=0
failed=0
for run in $(seq "$runs"); do
  log="$logs/run-$run.log"
  start=$SECONDS
  if [ "$suite" = asan ]; then
    status=0
    bash scripts/sanitizers.sh test >"$log" 2>&1 || status=$?
  else
    status=0
    ctest --test-dir build --output-on-failure >"$log" 2>&1 || status=$?
  fi
  if [ "$status" -eq 0 ]; then
    passed=$((passed + 1))
    echo "run $run of $runs: passed in $((SECONDS - start)) s"
  else
    failed=$((failed + 1))
    echo "run $run of $runs: FAILED in $((SECONDS - start)) s; its output:"
    cat "$log"
  fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
