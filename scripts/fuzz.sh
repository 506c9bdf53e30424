#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time
# (FUZZ_SECONDS, default 60). Fails on any finding. Each is seeded with the
# test fixtures of its kind and with fuzz/corpus/<name>/, which holds only
# inputs that no fixture already is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
karven_setup
seconds=${FUZZ_SECONDS:-60}
build="$root/build-fuzz"
CXX=clang++ cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEN_FUZZ=ON -DKARVEN_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)"

# The fixture files that seed each fuzzer, as globs under the source tree.
fixtures_for() {
  case "$1" in
    screen_loader) echo "KUV/*.SCN tests/screen/fixtures/*.scn tests/screen_form/fixtures/*.scn" ;;
    survey_reader) echo "tests/survey/fixtures/*.kuv tests/convert/fixtures/*.KUV tests/e2e/fixtures/*.KUV demo/*.KUV" ;;
    settings_table) echo "tests/batch/settings/*.csv" ;;
  esac
}

shopt -s nullglob
for src in "$root"/fuzz/*_fuzz.cpp; do
  name=$(basename "$src" .cpp)
  target=${name%_fuzz}
  work="$build/corpus-$name"
  # Copied afresh each run, named by where they come from, so that no two collide.
  seeds="$build/seeds-$name"
  rm -rf "$seeds"
  mkdir -p "$work" "$seeds"
  for pattern in $(fixtures_for "$target"); do
    for file in "$root"/$pattern; do
      relative=${file#"$root"/}
      cp "$file" "$seeds/${relative//\//_}"
    done
  done
  echo "== $name for ${seconds}s"
  dirs=("$work" "$seeds")
  [ -d "$root/fuzz/corpus/$target" ] && dirs+=("$root/fuzz/corpus/$target")
  (cd "$build" && "./$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dirs[@]}")
done
