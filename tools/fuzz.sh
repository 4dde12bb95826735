#!/usr/bin/env bash
# Builds the fuzz programs with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer,
# then runs each for SECONDS (default 60). New interesting inputs go to build-fuzz/corpus/<name>;
# a failing input is written to fuzz/crashes/<name>/, where the replay tests pick it up.
# Usage: bash tools/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true

bash tools/install-deps.sh --fuzz
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++-14 -DHELIONYX_FUZZ=ON -DHELIONYX_WITH_UI=OFF \
      -DHELIONYX_BUILD_TESTS=OFF -DHELIONYX_BUILD_BENCH=OFF >/dev/null

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(sed -n 's/^helionyx_fuzz_target(\([a-z0-9_]*\).*/\1/p' fuzz/CMakeLists.txt)
fi
cmake --build build-fuzz --target "${targets[@]/#/fuzz_}"

failed=()
for name in "${targets[@]}"; do
  echo "== fuzz_${name}: ${seconds} s"
  mkdir -p "build-fuzz/corpus/${name}" "fuzz/crashes/${name}"
  # -timeout: an input taking over a second is a hang; -rss_limit_mb bounds a runaway allocation.
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
       "build-fuzz/fuzz/fuzz_${name}" -max_total_time="${seconds}" -timeout=1 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="fuzz/crashes/${name}/" \
       "build-fuzz/corpus/${name}" "fuzz/corpus/${name}" 2>"build-fuzz/fuzz_${name}.log"; then
    failed+=("${name}")
    tail -n 40 "build-fuzz/fuzz_${name}.log"
  else
    grep -E '^stat::(number_of_executed_units|new_units_added)' "build-fuzz/fuzz_${name}.log" || true
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: échec pour ${failed[*]} (entrées dans fuzz/crashes/)"
  exit 1
fi
echo "fuzz: aucun défaut trouvé"
