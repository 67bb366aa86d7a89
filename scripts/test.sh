#!/usr/bin/env bash
# What CI runs. Exits non-zero when anything fails:
#  1. everything built with AddressSanitizer and UndefinedBehaviorSanitizer,
#     every test run;
#  2. the libFuzzer targets built with clang and their seed corpora replayed,
#     so that a target that stops building or an input that crashes fails;
#  3. the step, home, past-day and road tests, the stand-in's tests, the
#     pictures' tests, the HTTP client's tests and random plays of the
#     simulator built with
#     ThreadSanitizer (the HTTP library too, from its source) and run with the
#     worker queues on real threads: a data race fails.
# Every stage runs, whatever failed before it (a failed build included: what
# did build is still tested); at the end the failed commands are named, with
# their stage, and the script exits non-zero.
# STRIDO_TEST_BUILD names the first build folder (default build-test); the
# others sit beside it (build-fuzz, build-tsan). STRIDO_CI_JOBS: how many
# compiles and tests at once (default: every processor).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2
STAGE="setup"
FAILED=()
# A failing command (one that `set -e` would have stopped at) is recorded and
# the script goes on.
trap 'FAILED+=("$STAGE: ${BASH_COMMAND:0:120} (exit $?)")' ERR
bash scripts/setup.sh
BUILD=${STRIDO_TEST_BUILD:-build-test}
FUZZ_BUILD=${STRIDO_FUZZ_BUILD:-build-fuzz}
TSAN_BUILD=${STRIDO_TSAN_BUILD:-build-tsan}
JOBS=${STRIDO_CI_JOBS:-$(nproc)}
# ccache when the machine has it (a warm cache makes the three builds quick).
# Paths are hashed relative to the checkout, so a fresh clone elsewhere finds
# what an earlier one compiled.
LAUNCHER=()
if command -v ccache >/dev/null; then
  LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
fi
# A test without a TIMEOUT of its own (the long ones have theirs, measured:
# see tests/*/CMakeLists.txt) is stopped after this many seconds.
DEFAULT_TIMEOUT=300
section() {
  STAGE=$1
  echo "== $1 ($(date +%T))"
}

section "AddressSanitizer build and every test"
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDO_SANITIZE=ON -DSTRIDO_BENCHMARKS=ON \
  "${LAUNCHER[@]}" >/dev/null
# -k 0: whatever does build is built, so that its tests still run.
cmake --build "$BUILD" -j "$JOBS" -- -k 0
(
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  ctest --test-dir "$BUILD" --output-on-failure --timeout "$DEFAULT_TIMEOUT" -j "$JOBS"
)

section "fuzz targets (clang) and their corpora"
cmake -S . -B "$FUZZ_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSTRIDO_FUZZ=ON -DSTRIDO_BENCHMARKS=OFF \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "${LAUNCHER[@]}" >/dev/null
cmake --build "$FUZZ_BUILD" -j "$JOBS" --target reply_reader_fuzz store_loaders_fuzz
ctest --test-dir "$FUZZ_BUILD" --output-on-failure --timeout "$DEFAULT_TIMEOUT" -j "$JOBS" -R '_fuzz_replay$'

section "ThreadSanitizer: steps, roads, the stand-in, pictures, the HTTP client and random plays on worker threads"
# clang builds the thread-sanitized tests; the suppressions (third-party
# libraries only) are in tests/tsan-suppressions.txt.
cmake -S . -B "$TSAN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 -DSTRIDO_SANITIZE_THREAD=ON \
  -DSTRIDO_BENCHMARKS=OFF -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang "${LAUNCHER[@]}" >/dev/null
TSAN_TARGETS=(steps_tests steps_home_tests steps_e2e_tests steps_thread_tests account_road_test wallet_road_tests usercentre_e2e_test
  e2e_tests standin_tests gfx_tests net_tests strido-sim simulator_program_tests)
cmake --build "$TSAN_BUILD" -j "$JOBS" --target "${TSAN_TARGETS[@]}"
TSAN_TESTS='^(ReadAccessTest|StepReadingTest|PastDaysTest|StepThreadsTest|LaunchThreadsTest|HomeServiceTest|HomeScreenTest|AdvertisementTest'
TSAN_TESTS+='|StepRoadEndToEnd|AccountRoad|SecurityRoad|MoneyRoad|UserCentreAgainstStandin|AppAgainstStandin'
TSAN_TESTS+='|StandinSlowHashTest|StandinFileTest|StandinStalledCheckpointerTest|StandinStart|StandinConnectionsTest|StandinClientTest'
TSAN_TESTS+='|StretchedPictureTest|RandomPlayThreadsTest|TransferTest|LoadTest|TextDecoding)\.'
TSAN_TESTS+='|^StandinTest\.ATenYearStepReportLetsOtherCallsThrough$'
(
  export STRIDO_TEST_WORKER_THREADS=1
  export TSAN_OPTIONS="halt_on_error=1 abort_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan-suppressions.txt"
  ctest --test-dir "$TSAN_BUILD" --output-on-failure --timeout "$DEFAULT_TIMEOUT" -j "$JOBS" -R "$TSAN_TESTS"
)
trap - ERR
if [ ${#FAILED[@]} -gt 0 ]; then
  section "FAILED: ${#FAILED[@]} command(s)"
  printf '  %s\n' "${FAILED[@]}"
  exit 1
fi
section "done: every stage passed"
