#!/usr/bin/env bash
# Builds the program and indexes a copy of the sample site in the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

site="$build/sample-site"
rm -rf "$site"
cp -r examples/site "$site"
status=0
"$build/bin/sarnaby" --console "$(cd "$site" && pwd)" || status=$?
echo
echo "Top index page: $(cd "$site" && pwd)/_dir.htm"
exit "$status"
