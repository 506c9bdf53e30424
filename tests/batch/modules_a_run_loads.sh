#!/usr/bin/env bash
# What each kind of run loads, as the dynamic linker tells it: a run in a
# CRS whose outputs need nothing of GDAL (XYZ, CSV, a picture) loads PROJ's
# module alone and never libgdal; a GIS format, a grid, or a name to check
# against GDAL's formats loads the PROJ and GDAL module; a run without a
# CRS loads neither, nor libcrypto until a file is hashed for a table of
# surveys (CSV).
# modules_a_run_loads.sh KARVEN_CONVERT
set -euo pipefail
converter=$(realpath "$1")
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$root/demo/RIDGE.KUV" "$work/"
cd "$work"

mga=(--datum AGD66 --zone 55 --to EPSG:7855)
# expected|arguments (after --sheet), one case a line.
cases=(
  "neither|--output OUT RIDGE"
  "crypto|--format csv --output OUT RIDGE"
  "proj|--output OUT ${mga[*]} RIDGE"
  "proj|--format csv --output OUT --datum AGD66 --zone 55 RIDGE"
  "proj|--format csv --output OUT --datum AGD84 --zone 55 --to EPSG:7844 RIDGE"
  "proj|--format csv --output OUT ${mga[*]} --picture OUT.png RIDGE"
  "gis|--format GPKG --output OUT ${mga[*]} RIDGE"
  "gis|--format csv --output OUT ${mga[*]} --grid OUT.tif --cell 50 RIDGE"
  "gis|--format csv --output OUT.DAT RIDGE"
)
failed=0
for c in "${cases[@]}"; do
  expected=${c%%|*}
  read -r -a args <<<"${c#*|}"
  rm -rf OUT* loaded.*
  if ! LD_DEBUG=files LD_DEBUG_OUTPUT="$work/loaded" "$converter" --sheet 0,2000,0,2000 "${args[@]}" >/dev/null 2>err; then
    echo "${c#*|}: the run failed: $(cat err)"
    failed=1
    continue
  fi
  loaded=$({ grep -ohE 'file=[^ ]*(libgdal\.|libproj\.|libcrypto\.|karven-convert-(gis|proj)\.so)' loaded.* || true; } |
           sed -E 's/.*(libgdal|libproj|libcrypto|karven-convert-gis|karven-convert-proj).*/\1/' | sort -u | tr '\n' ' ')
  # PROJ and GDAL bring libcrypto of their own.
  [[ $expected == proj || $expected == gis ]] && loaded=${loaded/libcrypto /}
  case $expected in
    neither) want="" ;;
    crypto) want="libcrypto " ;;
    proj) want="karven-convert-proj libproj " ;;
    gis) want="karven-convert-gis libgdal libproj " ;;
  esac
  if [[ $loaded != "$want" ]]; then
    echo "${c#*|}: loaded \"$loaded\", not \"$want\""
    failed=1
  fi
done
exit $failed
