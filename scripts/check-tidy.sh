#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy, with the additions of src/desktop/ and tests/) over the sources
# of src/, tests/ and fuzz/, from the compile database of a clang build in build-tidy (window,
# tests and fuzz targets included; clang-tidy rejects some of GCC's flags). The build is only
# configured, nothing compiled. Any finding fails the script.
#   scripts/check-tidy.sh                  every source
#   scripts/check-tidy.sh 'src/scan/'      the sources whose path matches these patterns
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/install-deps.sh
build="build-tidy"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DSARNABY_FUZZ=ON >/dev/null
patterns=("$@")
[ ${#patterns[@]} -gt 0 ] || patterns=("(src|tests|fuzz)/")
run-clang-tidy -p "$build" -j "$(nproc)" -quiet "${patterns[@]/#/$root/}"
echo "== clang-tidy finds nothing"
