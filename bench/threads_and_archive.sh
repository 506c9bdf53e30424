#!/usr/bin/env bash
# karven-convert on two cores and on an archive of small files, as ratios
# measured in one run:
#  - the 62 MB survey (1000 lines of 10 000 readings) to XYZ, -j 2 against
#    -j 1, both pinned to the same two cores (CORES, default 2,3);
#  - the default -j against the copy floor: cp of the XYZ it wrote;
#  - 1000 surveys of 20 lines x 200 readings through a settings table, an
#    operation per file, --keep-going and one output, against the same 4 M
#    readings in one file: CSV always, GeoPackage with ARCHIVE_GPKG=1 (slow);
#  - the cost of a file: 1000 surveys of one line of two readings against one.
# Each figure is the best (and the median) of RUNS runs (default 5), the
# runs compared taken in turn so that a busy machine weighs on both alike;
# the page cache is written out before each. ARCHIVE=0 leaves out the
# archive and the cost of a file: the 62 MB survey alone.
#
#   bash bench/threads_and_archive.sh BUILD [BASELINE_KARVEN_CONVERT]
#
# BUILD holds karven-convert, its modules and make_survey (a Release build
# with the tests, e.g. build-bench); the baseline, if given, is run beside it.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD [BASELINE_KARVEN_CONVERT]}" && pwd)
baseline=${2:-}
runs=${RUNS:-5}
cores=${CORES:-2,3}
converter=$build/karven-convert
make_survey=$build/make_survey
for program in "$converter" "$make_survey" ${baseline:+"$baseline"}; do
  [[ -x $program ]] || { echo "$program not found" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/karven-threads-archive.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"

# Wall seconds of one run of the command; its output removed first, and
# what earlier runs wrote put on disk, so that no run pays for another's.
seconds() {
  local output=$1
  shift
  rm -rf "$output".* "$output"
  sync
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

# The best and the median of the numbers on standard input.
best_median() {
  sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f %.3f\n", v[1], m }'
}

declare -A times
# measure NAME OUTPUT COMMAND...: one more run of NAME.
measure() {
  local name=$1
  shift
  times[$name]+="$(seconds "$@") "
}
figure() { tr ' ' '\n' <<<"${times[$1]}" | grep . | best_median; }
ratio() { echo "$1 / $2" | bc -l | xargs printf "%.2f"; }

echo "machine: $(nproc) cores online; load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "two cores pinned: $cores; $runs runs of each"

"$make_survey" S62.KUV 1000 10000 1
sheet=(--sheet 0,1000000,0,1000000)
programs=(new)
declare -A program=([new]=$converter)
if [[ -n $baseline ]]; then
  programs+=(baseline)
  program[baseline]=$baseline
fi

for ((r = 0; r < runs; ++r)); do
  for p in "${programs[@]}"; do
    measure "$p-j1" ONE.XYZ taskset -c "$cores" "${program[$p]}" "${sheet[@]}" -j 1 --output ONE S62.KUV
    measure "$p-j2" TWO.XYZ taskset -c "$cores" "${program[$p]}" "${sheet[@]}" -j 2 --output TWO S62.KUV
    measure "$p-default" ALL.XYZ "${program[$p]}" "${sheet[@]}" --output ALL S62.KUV
    # The copy floor: the bytes the run wrote, copied.
    "${program[$p]}" "${sheet[@]}" --output FLOOR S62.KUV >/dev/null 2>&1
    measure "$p-copy" COPY.XYZ cp FLOOR.XYZ COPY.XYZ
    rm -f FLOOR.XYZ
  done
done

echo
echo "62 MB survey to XYZ (best, median of $runs; seconds):"
echo "(ratios of the best runs, then of the medians)"
printf "%-9s %-14s %-14s %-11s %-14s %-14s %-11s\n" program "-j 1 on 2" "-j 2 on 2" "j1/j2" "default -j" "copy floor" "default/copy"
for p in "${programs[@]}"; do
  read -r j1 j1m < <(figure "$p-j1")
  read -r j2 j2m < <(figure "$p-j2")
  read -r all allm < <(figure "$p-default")
  read -r copy copym < <(figure "$p-copy")
  printf "%-9s %-14s %-14s %-11s %-14s %-14s %-11s\n" "$p" "$j1, $j1m" "$j2, $j2m" \
    "$(ratio "$j1" "$j2"), $(ratio "$j1m" "$j2m")" "$all, $allm" "$copy, $copym" \
    "$(ratio "$all" "$copy"), $(ratio "$allm" "$copym")"
done
echo "load average after the 62 MB survey: $(cut -d' ' -f1-3 /proc/loadavg)"
if [[ ${ARCHIVE:-1} == 0 ]]; then
  exit 0
fi

# The archive and the same readings in one file.
mkdir ARCHIVE TINY
for i in $(seq 1 1000); do
  name=$(printf 'S%04d.KUV' "$i")
  "$make_survey" "ARCHIVE/$name" 20 200 "$i"
  "$make_survey" "TINY/$name" 1 2 "$i"
done
"$make_survey" ONE.KUV 20000 200 1
printf 'file,datum,zone\n*,AGD66,55\n' >SETTINGS.csv
archive=(--datum AGD66 --zone 55 --to EPSG:7855 --settings SETTINGS.csv --keep-going)
formats=(csv)
[[ ${ARCHIVE_GPKG:-0} == 1 ]] && formats+=(GPKG)
for format in "${formats[@]}"; do
  format_runs=$runs
  [[ $format == GPKG ]] && format_runs=1
  for ((r = 0; r < format_runs; ++r)); do
    for p in "${programs[@]}"; do
      measure "$p-$format-archive" A "${program[$p]}" --format "$format" "${archive[@]}" --output A ARCHIVE/*.KUV
      measure "$p-$format-one" O "${program[$p]}" --format "$format" "${archive[@]}" --output O ONE.KUV
    done
  done
done
for format in csv GPKG; do
  for ((r = 0; r < runs; ++r)); do
    for p in "${programs[@]}"; do
      measure "$p-$format-tiny" T "${program[$p]}" --format "$format" "${archive[@]}" --output T TINY/*.KUV
      measure "$p-$format-tiny1" T1 "${program[$p]}" --format "$format" "${archive[@]}" --output T1 TINY/S0001.KUV
    done
  done
done

echo
echo "1000 files of 20 lines x 200 readings against one file of the same 4 M readings (best, median; seconds):"
printf "%-9s %-6s %-16s %-16s %-11s\n" program format archive "one file" ratio
for format in "${formats[@]}"; do
  for p in "${programs[@]}"; do
    read -r a am < <(figure "$p-$format-archive")
    read -r o om < <(figure "$p-$format-one")
    printf "%-9s %-6s %-16s %-16s %-11s\n" "$p" "$format" "$a, $am" "$o, $om" "$(ratio "$a" "$o"), $(ratio "$am" "$om")"
  done
done

echo
echo "The cost of a file: 1000 files of one line of two readings against one of them (best of $runs):"
printf "%-9s %-6s %-12s %-12s %-12s\n" program format "1000 files" "one file" "ms a file"
for format in csv GPKG; do
  for p in "${programs[@]}"; do
    read -r t _ < <(figure "$p-$format-tiny")
    read -r t1 _ < <(figure "$p-$format-tiny1")
    printf "%-9s %-6s %-12s %-12s %-12s\n" "$p" "$format" "$t" "$t1" "$(echo "($t - $t1)" | bc -l | xargs printf "%.3f")"
  done
done
echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
