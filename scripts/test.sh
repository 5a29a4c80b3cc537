#!/usr/bin/env bash
# Builds with every warning as an error, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs every test.
# The tests run with a home folder of their own, which must stay empty: no test may touch the
# user's home, settings or page cache.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build="build-test"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSARNABY_SANITIZE=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build "$build" -j "$(nproc)"
export QT_QPA_PLATFORM=offscreen
test_home=$(mktemp -d)
trap 'rm -rf "$test_home"' EXIT
HOME=$test_home XDG_CONFIG_HOME='' XDG_CACHE_HOME='' XDG_DATA_HOME='' \
    ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
if [ -n "$(find "$test_home" -mindepth 1 -print -quit)" ]; then
    echo "tests wrote into the home folder:" >&2
    find "$test_home" -mindepth 1 -maxdepth 3 >&2
    exit 1
fi
