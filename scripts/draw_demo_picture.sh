#!/usr/bin/env bash
# Redraws the README's picture, docs/ridge-picture.png, from demo/RIDGE.KUV
# with the karven-convert of the build in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target karven-convert karven_gis_module karven_picture_module -j"$(nproc)" >/dev/null
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp "$root/demo/RIDGE.KUV" "$scratch/"
(cd "$scratch" && "$root/build/karven-convert" --sheet 0,1000,0,2000 --datum AGD66 --zone 55 --to EPSG:7855 \
  --format csv --output RIDGE --picture RIDGE.png --picture-size 1600x1400 RIDGE)
mv "$scratch/RIDGE.png" "$root/docs/ridge-picture.png"
echo "docs/ridge-picture.png redrawn"
