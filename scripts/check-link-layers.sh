#!/usr/bin/env bash
# Builds the program with each stage of src/ a shared library linked with -Wl,--no-undefined,
# first without the window (no Qt), then with it and the tests. A stage that calls into a
# stage its sarnaby_stage line does not name (one above it, or one left out) fails to link, and
# so does a test that calls into a stage above its own (each links its stage alone, with what
# that uses; see tests/CMakeLists.txt); a named stage or library that a library or program
# binds no symbol from is reported by ldd and fails the script too. The console program built
# without Qt indexes the sample site, so it keeps building and running on machines without Qt.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build="build-shared"

# Configures the build with the window on or off (ON, OFF), and the tests on or off, and builds
# it.
build_with_window() {
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_GUI="$1" \
        -DSARNABY_TESTS="$2" -DBUILD_SHARED_LIBS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
        -DCMAKE_SHARED_LINKER_FLAGS="-Wl,--no-undefined -Wl,--no-as-needed" \
        -DCMAKE_EXE_LINKER_FLAGS="-Wl,--no-as-needed" >/dev/null
    cmake --build "$build" -j "$(nproc)"
}

# Fails when a stage's library or a program of the build binds nothing from a library it is
# linked with. The C and C++ runtimes come with every link, and Qt6::Widgets brings Qt's other
# libraries and OpenGL's along: only the libraries that the build names count.
check_unused() {
    local binary libraries library unused=0
    local brought='/lib(c|m|stdc\+\+|gcc_s|GLX|OpenGL)\.so|/libQt6'
    while IFS= read -r -d '' binary; do
        # ldd exits with 1 when it finds an unused library.
        libraries=$(ldd -u -r "$binary" | sed -n 's|^[[:space:]]*\(/[^[:space:]]*\)$|\1|p' |
            grep -Ev "$brought" || true)
        for library in $libraries; do
            echo "unused dependency: $binary binds nothing from $library"
            unused=$((unused + 1))
        done
    done < <(find "$build/src" -name 'libsarnaby_*.so' -print0 | sort -z
             find "$build/bin" -type f -executable -name 'sarnaby*' -print0 | sort -z)
    if [ "$unused" -gt 0 ]; then
        echo "check-link-layers: $unused unused dependencies; drop them from the sarnaby_stage" \
            "lines of src/CMakeLists.txt" >&2
        exit 1
    fi
}

echo "== without the window"
build_with_window OFF OFF
check_unused
site=$(mktemp -d)
trap 'rm -rf "$site"' EXIT
cp -r examples/site "$site/site"
SARNABY_REGISTRY_DIR="$site/settings" SARNABY_CACHE_DIR="$site/cache" SARNABY_DRIVES="C=/" \
    "$build/bin/sarnaby" --console "$site/site"
test -f "$site/site/_dir.htm"
# Built without the window, a run that asks for one says so and fails.
if "$build/bin/sarnaby" "$site/site" 2>/dev/null; then
    echo "check-link-layers: a run without --console did not fail without the window" >&2
    exit 1
fi

# The same build: only the window's stages, the program and the tests are compiled again.
echo "== with the window and the tests"
build_with_window ON ON
check_unused
echo "== every stage links with exactly the stages it uses, every test within its stage"
