#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs each of them (bench/bench_*.cpp).
# Usage: scripts/bench.sh [bench-name...]
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh srecord xvfb
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIX_TESTS=ON \
    -DTARVIX_BENCH=ON >/dev/null
names=("$@")
if ((${#names[@]} == 0)); then
    for source in bench/bench_*.cpp; do
        names+=("$(basename "$source" .cpp)")
    done
fi
cmake --build build-bench --target "${names[@]}"
status=0
for name in "${names[@]}"; do
    echo "== $name"
    "build-bench/bench/$name" || status=$?
done
exit "$status"
