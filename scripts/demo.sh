#!/usr/bin/env bash
# Builds the app and plays the simulator's demo; prints where the pictures are.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target strido-sim
OUT=${STRIDO_DEMO_OUT:-out/demo}
./build/simulator/strido-sim --demo --out "$OUT" "$@"
