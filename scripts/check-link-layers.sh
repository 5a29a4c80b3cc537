#!/usr/bin/env bash
# Builds the console program without the window (no Qt) and without the tests, each stage of
# src/ a shared library linked with -Wl,--no-undefined, and indexes the sample site with it.
# A stage that calls into a stage its sarnaby_stage line does not name (one above it, or one
# left out) fails to link; a named stage that a library or the program binds no symbol from
# is reported by ldd and fails the script too. The console program keeps building on machines
# without Qt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build="build-shared"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_GUI=OFF \
    -DSARNABY_TESTS=OFF -DBUILD_SHARED_LIBS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_SHARED_LINKER_FLAGS="-Wl,--no-undefined -Wl,--no-as-needed" \
    -DCMAKE_EXE_LINKER_FLAGS="-Wl,--no-as-needed" >/dev/null
cmake --build "$build" -j "$(nproc)"

# The C and C++ runtimes come with every link; only the libraries the build names count.
runtime='/lib(c|m|stdc\+\+|gcc_s)\.so'
unused=0
while IFS= read -r -d '' binary; do
    # ldd exits with 1 when it finds an unused library.
    libraries=$(ldd -u -r "$binary" | sed -n 's|^[[:space:]]*\(/[^[:space:]]*\)$|\1|p' |
        grep -Ev "$runtime" || true)
    for library in $libraries; do
        echo "unused dependency: $binary binds nothing from $library"
        unused=$((unused + 1))
    done
done < <(find "$build/src" -name 'libsarnaby_*.so' -print0 | sort -z
         printf '%s\0' "$build/bin/sarnaby")
if [ "$unused" -gt 0 ]; then
    echo "check-link-layers: $unused unused dependencies; drop them from the sarnaby_stage lines" \
        "of src/CMakeLists.txt" >&2
    exit 1
fi
echo "== every stage links with exactly the stages it uses"

site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
cp -r examples/site "$site/site"
SARNABY_REGISTRY_DIR="$site/settings" SARNABY_DRIVES="C=/" \
    "$build/bin/sarnaby" --console "$site/site"
test -f "$site/site/_dir.htm"
