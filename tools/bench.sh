#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs each of them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh --bench
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DHELIONYX_BUILD_TESTS=OFF -DHELIONYX_WITH_UI=OFF \
      -DHELIONYX_BUILD_BENCH=ON
cmake --build build-release
for program in build-release/bench/bench_*; do
  [ -x "$program" ] || continue
  echo "== $(basename "$program")"
  "$program" "$@"
done
