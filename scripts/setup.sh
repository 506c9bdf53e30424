#!/usr/bin/env bash
# Installs what the project needs from Debian's packages: whatever of the list
# below is missing, with apt-get when running as root, else through sudo when
# there is one, else it stops and says the one command to run. demo.sh,
# test.sh and fuzz.sh source it, so that each works on a fresh machine.
set -euo pipefail

# One list for building, testing, fuzzing and CI: the compiler and CMake,
# GoogleTest and Google Benchmark, tmux for the screen test, clang and its
# fuzzer runtime, PROJ, GDAL, cairo and libpng for karven-convert's map outputs,
# CLI11 for its options, OpenSSL's libcrypto for the survey files' SHA-256 and
# Boost.Geometry for their footprints; python3 for the check of the folders'
# includes, GDAL's Python samples for the GeoPackage validator the tests run,
# and GMT, whose reading of the CSV they check.
karven_packages=(g++ cmake libgtest-dev libbenchmark-dev tmux clang libclang-rt-14-dev
                 libproj-dev proj-bin proj-data libgdal-dev gdal-bin libcairo2-dev libpng-dev
                 libcli11-dev libssl-dev libboost-dev python3 python3-gdal gmt)

karven_setup() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "setup: not a Debian system; make sure these are installed: ${karven_packages[*]}" >&2
    return 0
  fi
  local missing=() package
  for package in "${karven_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  local install="apt-get update && apt-get install -y ${missing[*]}"
  local as=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "setup: missing packages: ${missing[*]}" >&2
      echo "setup: as root, run this once, then start the script again:  $install" >&2
      return 1
    fi
    as=(sudo)
  fi
  echo "setup: installing ${missing[*]}" >&2
  "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq >&2
  "${as[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >&2
}

# Run on its own it only installs.
if [ "${BASH_SOURCE[0]}" = "$0" ]; then karven_setup; fi
