#!/usr/bin/env bash
# Times `sarnaby --console` (Release build) on a generated corpus, side by side with a raw read
# of the same pages and with `tree -H` on the same tree, on a warm page cache, and prints the
# times, the ratios and the indexer's peak memory.
#
# Environment: BENCH_RUNS (timed runs of each, default 5; the median is shown),
# BENCH_DIRS / BENCH_PAGES (corpus size, default 2000 / 40000), BENCH_SEED.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${BENCH_RUNS:-5}
dirs=${BENCH_DIRS:-2000}
pages=${BENCH_PAGES:-40000}
seed=${BENCH_SEED:-20240601}

install_missing() {
    local missing=()
    command -v tree >/dev/null || missing+=(tree)
    [ -x /usr/bin/time ] || missing+=(time)
    [ ${#missing[@]} -eq 0 ] && return
    local sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
}
install_missing

build=build-bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_TESTS=OFF \
    -DSARNABY_GUI=OFF >/dev/null
cmake --build "$build" --target sarnaby -j 2 >/dev/null
sarnaby_exe="$PWD/$build/bin/sarnaby"

work=$(mktemp -d "${TMPDIR:-/tmp}/sarnaby-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus"
python3 bench/make_corpus.py --dirs "$dirs" --pages "$pages" --seed "$seed" "$corpus"
mkdir "$work/registry"
export SARNABY_REGISTRY_DIR="$work/registry" SARNABY_DRIVES="C=/"

run_sarnaby() { "$sarnaby_exe" --console "$corpus" >/dev/null; }
run_raw_read() {
    find "$corpus" -type f \( -iname '*.htm' -o -iname '*.html' \) ! -name _dir.htm -print0 |
        xargs -0 cat >/dev/null
}
run_tree() { tree -H . -o /dev/null "$corpus"; }

# Seconds taken by one call of the function named $1.
seconds_of() {
    local start end
    start=$(date +%s%N)
    "$1"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

# Median of $runs timed calls of the function named $1.
median_of() {
    local times=()
    for _ in $(seq "$runs"); do
        times+=("$(seconds_of "$1")")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END {
        print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

echo "Warming the page cache (one pass of each)..."
run_sarnaby
run_raw_read
run_tree

sarnaby_s=$(median_of run_sarnaby)
raw_s=$(median_of run_raw_read)
tree_s=$(median_of run_tree)

/usr/bin/time -v -o "$work/time.txt" "$sarnaby_exe" --console "$corpus" >/dev/null
peak_kib=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")

page_mib=$(find "$corpus" -type f \( -iname '*.htm' -o -iname '*.html' \) ! -name _dir.htm \
    -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f", s / 1048576 }')

echo
echo "Corpus: $dirs directories, $pages pages, $page_mib MiB of pages (seed $seed)"
echo "Median of $runs runs, warm page cache, $(nproc) CPUs, $(date +%F)"
printf '  %-28s %8s s\n' "sarnaby --console" "$sarnaby_s" "raw read (find | xargs cat)" \
    "$raw_s" "tree -H" "$tree_s"
awk -v s="$sarnaby_s" -v r="$raw_s" -v t="$tree_s" -v kib="$peak_kib" 'BEGIN {
    printf "  %-28s %8.2fx   (target: at most 2x)\n", "sarnaby / raw read", s / r
    printf "  %-28s %8.2fx\n", "sarnaby / tree -H", s / t
    printf "  %-28s %8.1f MiB (target: under 64 MiB)\n", "sarnaby peak memory (RSS)", kib / 1024
}'
