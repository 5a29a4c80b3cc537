#!/usr/bin/env bash
# Builds the console program and the tests with clang and its thread-safety analysis as an
# error (build directory build-thread-safety, no window): a field marked GUARDED_BY touched
# without its mutex, or a function marked REQUIRES called without it, fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build="build-thread-safety"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DSARNABY_GUI=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="-Wthread-safety -Werror=thread-safety" >/dev/null
cmake --build "$build" -j "$(nproc)"
echo "== the thread-safety analysis finds no fault"
