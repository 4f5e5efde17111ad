#!/usr/bin/env bash
# Installs what is missing, builds the benchmark of the store, the searches and
# the compaction as an optimised release (not the sanitizer build of the tests)
# and runs it. The first run generates its notebook of 100,000 entries (about
# 330 MB) and a copy with half the entries deleted in build-bench/bench; later
# runs reuse them. Extra arguments go to Google Benchmark, e.g.
#   scripts/bench.sh --benchmark_filter=like
#   scripts/bench.sh --benchmark_filter=highlight   (the editor's search
#   highlights alone, which need no notebook)
#   scripts/bench.sh --benchmark_filter=start --start_rounds=7   (the whole
#   program's start under Xvfb, beside its floors)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"

build="${MJJX_BENCH_BUILD_DIR:-$root/build-bench}"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DMJJX_BENCH=ON >/dev/null
cmake --build "$build" -j2 --target mjjx-bench
exec "$build/bench/mjjx-bench" "$@"
