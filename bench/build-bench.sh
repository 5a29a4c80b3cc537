# shellcheck shell=bash
# Sourced by the benchmarks from the project folder: builds the program that users run (Release,
# with the window) in build-bench and sets sarnaby_exe to its console program.
build="build-bench"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_TESTS=OFF \
    -DSARNABY_GUI=ON >/dev/null
cmake --build "$build" --target sarnaby -j 2 >/dev/null
# shellcheck disable=SC2034 # read by the benchmark that sources this
sarnaby_exe="$PWD/$build/bin/sarnaby"
