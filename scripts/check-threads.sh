#!/usr/bin/env bash
# Builds the tests and the console program with ThreadSanitizer (no window) and runs them:
# every test, then the console over a generated tree with several reading jobs, without and
# with the page cache. Pages are read on worker threads, so a data race fails this script.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build="build-tsan"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSARNABY_GUI=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build "$build" -j "$(nproc)"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 bench/make_corpus.py --dirs 150 --pages 3000 --seed 7 "$work/tree"
export SARNABY_REGISTRY_DIR="$work/settings" SARNABY_DRIVES="C=/" SARNABY_CACHE_DIR="$work/cache"
for options in "--no-cache --jobs 4" "--jobs 4" "--jobs 4"; do
    # shellcheck disable=SC2086 # the options are words
    "$build/bin/sarnaby" --console $options "$work/tree" >/dev/null
done
echo "== no data race found"
