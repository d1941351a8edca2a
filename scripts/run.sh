#!/usr/bin/env bash
# Sets up, builds and starts Tarvix. When no actuator is plugged in (the device folder
# holds no device), an emulated Tarvix-34 is started for the session.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIX_TESTS=OFF -DTARVIX_BENCH=OFF >/dev/null
cmake --build build

dir=${TARVIX_USB_DIR:-${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}}/tarvix-usb}
emulator_pid=""
has_device=false
if [ -d "$dir" ]; then
    for node in "$dir"/*; do
        [ -S "$node" ] && has_device=true && break
    done
fi
if ! $has_device; then
    mkdir -p "$dir"
    build/bin/tarvix-emulator --dir "$dir" &
    emulator_pid=$!
    trap 'kill "$emulator_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
        compgen -G "$dir/*" >/dev/null && break
        sleep 0.1
    done
    echo "No device found: an emulated Tarvix-34 answers in $dir"
fi
TARVIX_USB_DIR="$dir" build/bin/tarvix "$@"
