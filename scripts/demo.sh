#!/usr/bin/env bash
# Builds karven and starts it in a scratch copy of demo/ with the shipped
# definition files in KUV/ beside it, so the output files stay out of the tree.
# Installs what a fresh machine lacks first (scripts/setup.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/setup.sh"
karven_setup
cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARVEN_TESTS=OFF >/dev/null
cmake --build "$root/build" --target karven karven-convert -j"$(nproc)" >/dev/null
scratch="$root/scratch/demo-$(date +%Y%m%d-%H%M%S)"
mkdir -p "$scratch"
cp -R "$root/demo/." "$scratch/"
mkdir -p "$scratch/KUV"
cp -R "$root/KUV/." "$scratch/KUV/"
echo "Running in $scratch"
cd "$scratch"
exec "$root/build/karven"
