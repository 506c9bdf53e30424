#!/usr/bin/env bash
# Builds and runs the whole test suite twice: a normal build, and one with
# AddressSanitizer and UndefinedBehaviorSanitizer; then the batch tool's
# tests, where its threads are, under ThreadSanitizer. Fails if any fails.
# Installs what a fresh machine lacks first (scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
karven_setup
jobs=$(nproc)
run() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
  ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs" ${CTEST_SELECT:-}
}
# The benchmarks are built (not run) so that they keep compiling.
run "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEN_TESTS=ON -DKARVEN_BENCH=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  LSAN_OPTIONS=suppressions=$root/tests/lsan.supp \
  run "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DKARVEN_SANITIZE=ON -DKARVEN_TESTS=ON
TSAN_OPTIONS="halt_on_error=1 suppressions=$root/tests/tsan.supp" CTEST_SELECT="-L batch|geodesy|outputs|gridding|picture" \
  run "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEN_TSAN=ON -DKARVEN_TESTS=ON
