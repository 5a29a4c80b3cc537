#!/usr/bin/env bash
# Builds the program that users run (Release, with the window) in build-bench, for the
# benchmarks, and prints the path of its console program.
set -euo pipefail
cd "$(dirname "$0")/.."
build="build-bench"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_TESTS=OFF \
    -DSARNABY_GUI=ON >/dev/null
cmake --build "$build" --target sarnaby -j 2 >/dev/null
echo "$PWD/$build/bin/sarnaby"
