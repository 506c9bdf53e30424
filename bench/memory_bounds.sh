#!/usr/bin/env bash
# karven-convert's peak resident memory (as /usr/bin/time's %M gives it) on
# the 62 MB survey (1000 lines of 10 000 readings), in MB, at -j 1, 2, 15
# and 256: to XYZ; to CSV without a CRS; to CSV in AGD66 / AMG zone 55; to
# CSV moved into MGA2020 (EPSG:7855). The bound for each is 64 MB at any -j.
#
#   bash bench/memory_bounds.sh BUILD [BASELINE_KARVEN_CONVERT]
#
# BUILD holds karven-convert, its modules and make_survey; the baseline, if
# given, is run beside it, a row each.
set -euo pipefail

build=$(cd "${1:?usage: $0 BUILD [BASELINE_KARVEN_CONVERT]}" && pwd)
baseline=${2:-}
converter=$build/karven-convert
make_survey=$build/make_survey
for program in "$converter" "$make_survey" /usr/bin/time ${baseline:+"$baseline"}; do
  [[ -x $program ]] || { echo "$program not found" >&2; exit 1; }
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/karven-memory.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
"$make_survey" S62.KUV 1000 10000 1 >/dev/null

sheet=(--sheet 0,1000000,0,1000000)
names=(xyz csv csv-amg55 csv-to-7855)
declare -A options=(
  [xyz]=""
  [csv]="--format csv"
  [csv-amg55]="--format csv --datum AGD66 --zone 55"
  [csv-to-7855]="--format csv --datum AGD66 --zone 55 --to EPSG:7855"
)
threads=(1 2 15 256)
programs=(new)
declare -A program=([new]=$converter)
if [[ -n $baseline ]]; then
  programs+=(baseline)
  program[baseline]=$baseline
fi

# Peak RSS in MB of one run; its outputs removed first.
peak() {
  rm -f OUT.*
  /usr/bin/time -o peak.kb -f %M "$@" >/dev/null 2>&1 || true
  awk '{ printf "%.1f", $1 / 1024 }' peak.kb
}

printf '%-12s %-9s' run program
for j in "${threads[@]}"; do printf ' %8s' "-j $j"; done
echo
for name in "${names[@]}"; do
  read -r -a extra <<<"${options[$name]}"
  for p in "${programs[@]}"; do
    printf '%-12s %-9s' "$name" "$p"
    for j in "${threads[@]}"; do
      printf ' %8s' "$(peak "${program[$p]}" "${sheet[@]}" -j "$j" "${extra[@]}" --output OUT S62.KUV)"
    done
    echo
  done
done
