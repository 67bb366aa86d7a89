#!/usr/bin/env bash
# What CI runs. Exits non-zero when anything fails:
#  1. everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
#     every test run;
#  2. the libFuzzer targets built with clang and their seed corpora replayed,
#     so that a target that stops building or an input that crashes fails;
#  3. the step, home, past-day and road tests built with ThreadSanitizer and
#     run with the worker queues on real threads: a data race fails.
# STRIDO_TEST_BUILD names the first build folder (default build-test); the
# others sit beside it (build-fuzz, build-tsan). STRIDO_CI_JOBS: how many
# compiles and tests at once (default: every processor).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
BUILD=${STRIDO_TEST_BUILD:-build-test}
FUZZ_BUILD=${STRIDO_FUZZ_BUILD:-build-fuzz}
TSAN_BUILD=${STRIDO_TSAN_BUILD:-build-tsan}
JOBS=${STRIDO_CI_JOBS:-$(nproc)}
# ccache when the machine has it (a warm cache makes the three builds quick).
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

section "ThreadSanitizer: step, home, past-day and road tests on worker threads"
# clang builds the thread-sanitized tests; the suppressions (third-party
# libraries only) are in tests/tsan-suppressions.txt.
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DSTRIDO_SANITIZE_THREAD=ON \
  -DSTRIDO_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "${LAUNCHER[@]}" >/dev/null
TSAN_TARGETS=(steps_tests steps_home_tests steps_e2e_tests steps_thread_tests account_road_test wallet_road_tests usercentre_e2e_test
  e2e_tests gfx_tests strido-sim simulator_program_tests)
cmake --build "$TSAN_BUILD" -j "$JOBS" --target "${TSAN_TARGETS[@]}"
TSAN_TESTS='^(ReadAccessTest|StepReadingTest|PastDaysTest|StepThreadsTest|LaunchThreadsTest|HomeServiceTest|HomeScreenTest|AdvertisementTest'
TSAN_TESTS+='|StepRoadEndToEnd|AccountRoad|SecurityRoad|MoneyRoad|UserCentreAgainstStandin|AppAgainstStandin'
TSAN_TESTS+='|StretchedPictureTest|RandomPlayThreadsTest)\.'
(
  export STRIDO_TEST_WORKER_THREADS=1
  export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-suppressions.txt"
  ctest --test-dir "$TSAN_BUILD" --output-on-failure --timeout 300 -j "$JOBS" -R "$TSAN_TESTS"
)
section "done"
