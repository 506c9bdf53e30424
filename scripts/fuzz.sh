#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 60), seeded with fuzz/corpus/<name>/. Fails on any finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
build="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEN_FUZZ=ON -DKARVEN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"
shopt -s nullglob
for src in "$root"/fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  seeds="$root/fuzz/corpus/${name%_fuzz}"
  work="$build/corpus-$name"
  mkdir -p "$work"
  echo "== $name for ${seconds}s"
  dirs=("$work")
  [ -d "$seeds" ] && dirs+=("$seeds")
  (cd "$build" && "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}")
done
