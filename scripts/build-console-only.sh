#!/usr/bin/env bash
# Builds the program without the desktop window (no Qt) and indexes the sample site with it,
# so the console program keeps building on machines without Qt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=build-console
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_GUI=OFF -DSARNABY_TESTS=OFF
cmake --build "$build" -j "$(nproc)"
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
cp -r examples/site "$site/site"
SARNABY_REGISTRY_DIR="$site/settings" SARNABY_DRIVES="C=/" "$build/bin/sarnaby" --console "$site/site"
test -f "$site/site/_dir.htm"
# Without the window there is no window program, and a run without options says so.
[ ! -e "$build/bin/sarnaby-window" ]
if "$build/bin/sarnaby" "$site/site" 2>/dev/null; then
    echo "build-console-only: a run without --console did not fail" >&2
    exit 1
fi
