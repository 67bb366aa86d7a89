#!/usr/bin/env bash
# What CI runs. Exits non-zero when anything fails:
#  1. everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
#     every test run;
#  2. the libFuzzer targets built with clang and their seed corpora replayed,
#     so that a target that stops building or an input that crashes fails;
# STRIDO_TEST_BUILD names the first build folder (default build-test); the
# other sits beside it (build-fuzz). STRIDO_CI_JOBS: how many
# compiles and tests at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${STRIDO_TEST_BUILD:-build-test}
FUZZ_BUILD=${STRIDO_FUZZ_BUILD:-build-fuzz}
JOBS=${STRIDO_CI_JOBS:-$(nproc)}
# ccache when the machine has it (a warm cache makes the builds quick).
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
section() { echo "== $1 ($(date +%T))"; }

section "AddressSanitizer build and every test"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDO_SANITIZE=ON -DSTRIDO_BENCHMARKS=ON \
  "${LAUNCHER[@]}" >/dev/null
cmake --build "$BUILD" -j "$JOBS"
(
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  ctest --test-dir "$BUILD" --output-on-failure --timeout 300 -j "$JOBS"
)

section "fuzz targets (clang) and their corpora"
cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDO_FUZZ=ON -DSTRIDO_BENCHMARKS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "${LAUNCHER[@]}" >/dev/null
cmake --build "$FUZZ_BUILD" -j "$JOBS" --target reply_reader_fuzz store_loaders_fuzz
ctest --test-dir "$FUZZ_BUILD" --output-on-failure --timeout 300 -j "$JOBS" -R '_fuzz_replay$'

section "done"
