#!/usr/bin/env bash
# The longest time the window's event loop waits while an indexing run goes
# (bench/WindowLatencyBench.cpp), in milliseconds, over two trees: one directory of 20,000
# pages and the bench corpus. For each: Start with "Keep index pages current" (the dry run,
# the question, the run), then a watch round after one page changed.
#
# Environment: BENCH_PAGES_ONE_DIR (default 20000), BENCH_DIRS / BENCH_PAGES (corpus size,
# default 2000 / 40000), BENCH_SEED.
set -euo pipefail
cd "$(dirname "$0")/.."

one_dir_pages=${BENCH_PAGES_ONE_DIR:-20000}
dirs=${BENCH_DIRS:-2000}
pages=${BENCH_PAGES:-40000}
seed=${BENCH_SEED:-20240601}

build="build-bench"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_TESTS=OFF \
    -DSARNABY_GUI=ON -DSARNABY_BENCH=ON >/dev/null
cmake --build "$build" --target WindowLatencyBench -j 3 >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/sarnaby-window-latency-XXXXXX")
trap 'rm -rf "$work"' EXIT
python3 bench/make_corpus.py --dirs 1 --pages "$one_dir_pages" --seed "$seed" "$work/one-dir"
python3 bench/make_corpus.py --dirs "$dirs" --pages "$pages" --seed "$seed" "$work/corpus"

# Each tree with settings, a page cache and Qt's folders of its own; the page changed is the
# first by name of the largest directory.
measure() {
    local name=$1 tree=$2 home="$work/home-$1"
    mkdir -p "$home/registry"
    local page
    page=$(python3 -c '
import os, sys
top, _, files = max(os.walk(sys.argv[1]), key=lambda w: len(w[2]))
print(os.path.join(top, min(f for f in files if f.lower().endswith((".htm", ".html")))))' "$tree")
    echo "$name (the round after a change to $(basename "$page")):"
    SARNABY_REGISTRY_DIR="$home/registry" SARNABY_CACHE_DIR="$home/page-cache" \
        SARNABY_DRIVES="C=/" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache" \
        XDG_DATA_HOME="$home/data" XDG_STATE_HOME="$home/state" HOME="$home" \
        QT_QPA_PLATFORM=offscreen "$build/bin/WindowLatencyBench" "$tree" "$page" |
        sed 's/^\([a-z]*\) \(.*\)/  longest gap during \1: \2 ms/'
}

measure "one directory" "$work/one-dir"
measure "corpus" "$work/corpus"
