#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for FUZZ_SECONDS (60) seconds from its seed corpus
# in fuzz/corpus/<Name>/. Inputs that add coverage go to build-fuzz/corpus/, never into the
# repository. A crash, a leak, a sanitizer finding or a hang fails the script, and the input
# that caused it is printed (hex and base64) and kept in build-fuzz/artifacts/.
#   scripts/fuzz.sh                  every target, 60 seconds each
#   FUZZ_SECONDS=3600 scripts/fuzz.sh FileMask   one target, for an hour
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
seconds=${FUZZ_SECONDS:-60}
build="build-fuzz"
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSARNABY_GUI=OFF -DSARNABY_TESTS=OFF -DSARNABY_FUZZ=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$(nproc)" --target sarnaby_fuzz_targets

if [ $# -gt 0 ]; then
    names=("$@")
else
    names=()
    for source in fuzz/*Fuzz.cpp; do
        name=$(basename "$source" .cpp)
        names+=("${name%Fuzz}")
    done
fi

mkdir -p "$build/artifacts"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for name in "${names[@]}"; do
    corpus="$build/corpus/$name"
    mkdir -p "$corpus"
    echo "== fuzzing $name for $seconds s"
    if ! "$build/bin/${name}Fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
        "$corpus" "fuzz/corpus/$name"; then
        echo "== $name: a finding; its input:"
        for input in "$build/artifacts/$name-"*; do
            [ -f "$input" ] || continue
            echo "-- $input"
            od -A x -t x1z -v "$input" | head -n 64
            echo "base64: $(base64 -w0 "$input")"
        done
        exit 1
    fi
done
echo "== no finding"
