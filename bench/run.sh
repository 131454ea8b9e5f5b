#!/usr/bin/env bash
# Builds the program and the benchmark's programs in build-bench, then runs the benchmark on a
# private Xvfb display with openbox. Arguments go to bench.py (--quick for a shorter run).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DINSPECTION_BENCH=ON >/dev/null
cmake --build build-bench --target program_timed texts_floor bare_window bench_driver
exec tests/run_x11.sh /usr/bin/python3 bench/bench.py --build build-bench "$@"
