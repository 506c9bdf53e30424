#!/usr/bin/env bash
# An installed karven-convert finds its PROJ and GDAL module under the
# prefix's lib/karven and writes a CSV in MGA2020 from another folder.
# installed_module.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
mkdir "$work/surveys" && cp "$root/demo/RIDGE.KUV" "$work/surveys/"
cd "$work/surveys"
"$work/prefix/bin/karven-convert" --sheet 0,2000,0,2000 --datum AGD66 --zone 55 --to EPSG:7855 \
  --format csv --output RIDGE RIDGE 2>/dev/null
test "$(head -1 RIDGE.csv)" = $'easting,northing,value,line,reading,local_x,local_y,file\r'
test "$(wc -l < RIDGE.csv)" -eq 4001
