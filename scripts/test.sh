#!/usr/bin/env bash
# Sets up, builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# them headless.
set -euo pipefail
cd "$(dirname "$0")/.."

# xvfb, openbox, xdotool: the dialogs' test against a real window manager.
scripts/setup.sh clang libclang-rt-dev xvfb openbox xdotool
cmake -S . -B build-tests -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVIX_SANITIZE=ON -DTARVIX_BENCH=OFF >/dev/null
cmake --build build-tests
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-tests && ctest --output-on-failure -j"$(nproc)")

# Fuzz every reader of outside input briefly (libFuzzer, clang), each target for
# TARVIX_FUZZ_SECONDS, in a build of its own that holds only the fuzz targets and what they link.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVIX_FUZZ=ON -DTARVIX_TESTS=OFF -DTARVIX_BENCH=OFF >/dev/null
cmake --build build-fuzz --target fuzz_targets
for source in fuzz/fuzz_*.cpp; do
    name=$(basename "$source" .cpp)
    corpus=build-fuzz/corpus/$name
    mkdir -p "$corpus"
    options=(-max_total_time="${TARVIX_FUZZ_SECONDS:-10}" -print_final_stats=1)
    [ -f "fuzz/$name.dict" ] && options+=(-dict="fuzz/$name.dict")
    echo "Fuzzing $name"
    "build-fuzz/fuzz/$name" "${options[@]}" "$corpus" "fuzz/corpus/$name"
done
