#!/usr/bin/env bash
# Times `sarnaby --console` on a generated corpus, side by side with the floor (bench/floor.cpp:
# list every directory, open, read 4 KiB of and close every page), a raw read of the same pages
# and `tree -H` on the same tree, and prints the times, the ratios and the peak memory of each
# run of the indexer:
#   - a full run with a fresh page cache (the index pages in place), with the default jobs
#     against the floor on all CPUs and with --jobs 1 against the floor on one thread, on a
#     warm system cache, and, when the system cache can be dropped (root), cold; a full run
#     without the page cache, and a first run with no index pages yet;
#   - a second run with the page cache against `tree -H`;
#   - one 2 GB sparse page;
#   - a copy of the Rust documentation, when rustc's documentation is on the machine: a full
#     run and a second run with the page cache, --list against that rerun, and --watch on it (bench/watch.py: a title
#     change to its index page, idle CPU, peak memory);
#   - writing classic against modern index pages on the corpus (the pages removed before each
#     run, the page cache warm), and, with the Rust documentation, the size of the largest
#     page (core/arch/x86_64, 6,660 rows) in both styles with relative links and its load and
#     sort times in headless Chromium (bench/modern_page.py);
#   - the search over the pages' text on the corpus and the Rust documentation
#     (bench/search-text.py: its data, a cold query in headless Chromium, full runs and reruns
#     with and without the text, memory, the page cache, a change to one page);
#   - `sarnaby --version`, the least the program takes.
# It measures the program that users run: a Release build with the window, whose console
# program sarnaby is what the package installs.
#
# Environment: BENCH_RUNS (timed runs of each, default 5; the median is shown),
# BENCH_DIRS / BENCH_PAGES (corpus size, default 2000 / 40000), BENCH_SEED,
# BENCH_RUST_DOCS=0 to leave out the Rust documentation, BENCH_SEARCH_TEXT=0 the search over the
# text, BENCH_MILLION=1 to add the tree of a million pages.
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

sarnaby_exe=$(bench/build-bench.sh)

work=$(mktemp -d "${TMPDIR:-/tmp}/sarnaby-bench-XXXXXX")
trap 'rm -rf "$work"' EXIT
corpus="$work/corpus"
python3 bench/make_corpus.py --dirs "$dirs" --pages "$pages" --seed "$seed" "$corpus"
mkdir "$work/registry"
export SARNABY_REGISTRY_DIR="$work/registry" SARNABY_DRIVES="C=/"
export SARNABY_CACHE_DIR="$work/page-cache"

# The floor (bench/floor.cpp): list every directory and open, read 4 KiB of and close every
# page, on every CPU the process may use and on one thread. Each run below is given as a ratio
# to the floor measured in the same bench.
floor_exe="$work/floor"
"${CXX:-c++}" -O2 -std=c++20 -pthread bench/floor.cpp -o "$floor_exe"
run_floor() { "$floor_exe" --jobs 0 "$1" >/dev/null; }
run_floor_one() { "$floor_exe" --jobs 1 "$1" >/dev/null; }

# Each run names its style: without it, a tree keeps the style of its top index page.
sarnaby_on() { "$sarnaby_exe" --console --style classic "$@" >/dev/null; }
# A full run with a fresh page cache, the index pages in place and unchanged.
prepare_run_fresh() { rm -rf "$SARNABY_CACHE_DIR"; }
run_fresh() { sarnaby_on "$corpus"; }
prepare_run_fresh_one_job() { prepare_run_fresh; }
run_fresh_one_job() { sarnaby_on --jobs 1 "$corpus"; }
run_sarnaby() { sarnaby_on --no-cache "$corpus"; }
# A first run: no index pages yet, nor a page cache.
prepare_run_first() {
    "$sarnaby_exe" --console --remove "$corpus" >/dev/null
    prepare_run_fresh
}
run_first() { sarnaby_on "$corpus"; }
run_sarnaby_cached() { sarnaby_on "$corpus"; }
run_raw_read() {
    find "$corpus" -type f \( -iname '*.htm' -o -iname '*.html' \) ! -name _dir.htm -print0 |
        xargs -0 cat >/dev/null
}
run_tree() { tree -H . -o /dev/null "$corpus"; }

# Seconds taken by one call of the function named $1, given the further arguments; a function
# "prepare_$1", when there is one, runs before each call, untimed.
seconds_of() {
    local start end
    if declare -F "prepare_$1" >/dev/null; then
        "prepare_$1"
    fi
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    awk -v ns=$((end - start)) 'BEGIN { printf "%.3f", ns / 1e9 }'
}

median() {
    sort -n | awk '{ t[NR] = $1 } END {
        print (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

# Median of $runs timed calls of the function named $1 with the further arguments.
median_of() {
    local times=()
    for _ in $(seq "$runs"); do
        times+=("$(seconds_of "$@")")
    done
    printf '%s\n' "${times[@]}" | median
}

# Peak memory (MiB) of one run of the command given.
peak_mib() {
    /usr/bin/time -v -o "$work/time.txt" "$@" >/dev/null 2>"$work/stderr.txt" || true
    awk -F': ' '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }' "$work/time.txt"
}

# True when the system's file cache can be dropped (root, outside most containers).
can_drop_caches() { [ -w /proc/sys/vm/drop_caches ]; }
drop_caches() { sync; echo 3 >/proc/sys/vm/drop_caches; }

# "<label> <seconds> s  <ratio>x <what>  (target: ...)" for a time against a yardstick.
ratio_line() { # label seconds yardstick-seconds yardstick-name target
    awk -v l="$1" -v s="$2" -v f="$3" -v n="$4" -v t="$5" 'BEGIN {
        printf "  %-40s %7.3f s  %5.2fx %s%s\n", l, s, s / f, n, (t == "" ? "" : "  (target: " t ")")
    }'
}

echo "Warming the system cache and filling the page cache (one pass of each)..."
run_sarnaby_cached
run_floor "$corpus"
run_raw_read
run_tree
sleep 1 # pages whose change time is too recent are not cached
run_sarnaby_cached

floor_s=$(median_of run_floor "$corpus")
floor_one_s=$(median_of run_floor_one "$corpus")
fresh_s=$(median_of run_fresh)
one_job_s=$(median_of run_fresh_one_job)
sarnaby_s=$(median_of run_sarnaby)
first_s=$(median_of run_first)
sleep 1
run_sarnaby_cached # fills the page cache the first run could not
cached_s=$(median_of run_sarnaby_cached)
raw_s=$(median_of run_raw_read)
tree_s=$(median_of run_tree)

prepare_run_fresh
fresh_mib=$(peak_mib "$sarnaby_exe" --console --style classic "$corpus")
prepare_run_fresh
one_job_mib=$(peak_mib "$sarnaby_exe" --console --style classic --jobs 1 "$corpus")
full_mib=$(peak_mib "$sarnaby_exe" --console --style classic --no-cache "$corpus")
cached_mib=$(peak_mib "$sarnaby_exe" --console --style classic "$corpus")

page_mib=$(find "$corpus" -type f \( -iname '*.htm' -o -iname '*.html' \) ! -name _dir.htm \
    -printf '%s\n' | awk '{ s += $1 } END { printf "%.0f", s / 1048576 }')

echo
echo "Corpus: $dirs directories, $pages pages, $page_mib MiB of pages (seed $seed)"
cpus=$(nproc)
echo "Median of $runs runs, warm system cache, $cpus CPUs, default jobs $((cpus < 4 ? cpus : 4)), $(date +%F)"
printf '  %-40s %7s s\n' "floor, all CPUs" "$floor_s" "floor, one thread" "$floor_one_s"
ratio_line "full run, fresh page cache" "$fresh_s" "$floor_s" "the floor" "at most 2x"
ratio_line "full run, --jobs 1, fresh page cache" "$one_job_s" "$floor_one_s" \
    "the one-thread floor" "at most 2x"
ratio_line "full run, --no-cache" "$sarnaby_s" "$floor_s" "the floor" ""
ratio_line "full run, fresh page cache / --no-cache" "$fresh_s" "$sarnaby_s" "--no-cache" \
    "at most 1.1x"
ratio_line "first run, no index pages" "$first_s" "$floor_s" "the floor" "at most 3x"
ratio_line "rerun, page cache kept" "$cached_s" "$tree_s" "tree -H" \
    "at most 0.3x on 15 CPUs, 0.6x on 2"
ratio_line "raw read (find | xargs cat)" "$raw_s" "$floor_s" "the floor" ""
ratio_line "tree -H" "$tree_s" "$floor_s" "the floor" ""
printf '  peak memory: fresh page cache %s MiB, --jobs 1 %s MiB, --no-cache %s MiB, rerun %s MiB\n' \
    "$fresh_mib" "$one_job_mib" "$full_mib" "$cached_mib"

# Cold: the floor and the full run with a fresh page cache, interleaved, the median of three.
if can_drop_caches; then
    # The median of three cold runs of each of the functions named, taken in turn.
    cold_medians() {
        local times=() name
        for _ in 1 2 3; do
            for name in "$@"; do
                if declare -F "prepare_$name" >/dev/null; then
                    "prepare_$name"
                fi
                drop_caches
                times+=("$name $(seconds_of "$name" "$corpus")")
            done
        done
        for name in "$@"; do
            printf '%s\n' "${times[@]}" | awk -v n="$name" '$1 == n { print $2 }' | median
        done
    }
    mapfile -t cold < <(cold_medians run_floor run_fresh run_floor_one run_fresh_one_job)
    printf '  %-40s %7s s\n' "cold floor, all CPUs" "${cold[0]}" \
        "cold floor, one thread" "${cold[2]}"
    ratio_line "cold full run, fresh page cache" "${cold[1]}" "${cold[0]}" "the cold floor" \
        "at most 1.1x"
    ratio_line "cold full run, --jobs 1" "${cold[3]}" "${cold[2]}" "the cold one-thread floor" ""
else
    echo "  cold system cache: not measured (/proc/sys/vm/drop_caches is not writable here)"
fi

# One sparse page of 2 GB: reading costs about what `cat` costs, memory stays small.
mkdir "$work/sparse"
truncate -s 2G "$work/sparse/x.htm"
run_sparse() { "$sarnaby_exe" --console --no-cache "$work/sparse" >/dev/null; }
run_sparse_cat() { cat "$work/sparse/x.htm" >/dev/null; }
run_sparse_cat # the first read of a hole fills the system cache with zeros: warm it for both
sparse_s=$(seconds_of run_sparse)
sparse_cat_s=$(seconds_of run_sparse_cat)
sparse_mib=$(peak_mib "$sarnaby_exe" --console --no-cache "$work/sparse")
printf '  %-34s %8s s  %6s MiB  (cat: %s s)\n' "2 GB sparse page" "$sparse_s" "$sparse_mib" \
    "$sparse_cat_s"

rust_docs="$(rustc --print sysroot 2>/dev/null || true)/share/doc/rust/html"
if [ "${BENCH_RUST_DOCS:-1}" != 0 ] && [ -d "$rust_docs" ]; then
    cp -r "$rust_docs" "$work/rust"
    rust_pages=$(find "$work/rust" -type f -iname '*.htm*' | wc -l)
    rust_run() { "$sarnaby_exe" --console --no-cache "$work/rust" >/dev/null 2>"$work/rust.err"; }
    rust_s=$(seconds_of rust_run)
    rust_status=0
    "$sarnaby_exe" --console --no-cache "$work/rust" >/dev/null 2>"$work/rust.err" || rust_status=$?
    rust_mib=$(peak_mib "$sarnaby_exe" --console --no-cache "$work/rust")
    "$sarnaby_exe" --console "$work/rust" >/dev/null 2>&1 || true # fills the page cache
    sleep 1 # pages whose change time is too recent are not cached
    rust_cached_run() { "$sarnaby_exe" --console "$work/rust" >/dev/null 2>&1 || true; }
    rust_cached_s=$(seconds_of rust_cached_run)
    rust_cached_mib=$(peak_mib "$sarnaby_exe" --console "$work/rust")
    unindexed=0
    while IFS= read -r dir; do
        [ -e "$dir/_dir.htm" ] || unindexed=$((unindexed + 1))
    done < <(find "$work/rust" -type f -iname '*.htm*' ! -name _dir.htm ! -path '*/.*' -printf '%h\n' | sort -u)
    printf '  %-34s %8s s  %6s MiB  exit %s, %s report lines, %s directories without index\n' \
        "Rust docs copy ($rust_pages pages)" "$rust_s" "$rust_mib" "$rust_status" \
        "$(wc -l <"$work/rust.err")" "$unindexed"
    printf '  %-34s %8s s  %6s MiB  (target: under 16 MiB)\n' "Rust docs copy, page cache" \
        "$rust_cached_s" "$rust_cached_mib"
    # --list against the rerun it stands for, both with the page cache warm (medians).
    rust_list() { "$sarnaby_exe" --console --list "$work/rust" >/dev/null 2>&1 || true; }
    rust_rerun_s=$(median_of rust_cached_run)
    rust_list_s=$(median_of rust_list)
    rust_list_mib=$(peak_mib "$sarnaby_exe" --console --list "$work/rust")
    corpus_list_mib=$(peak_mib "$sarnaby_exe" --console --list "$corpus")
    awk -v l="$rust_list_s" -v c="$rust_rerun_s" -v m="$rust_list_mib" -v k="$corpus_list_mib" \
        'BEGIN { printf "  %-34s %8.3f s  %6.1f MiB  %.2fx the rerun (%.3f s; target: at most 1.2x)\n", "Rust docs copy, --list", l, m, l / c, c
                 printf "  %-34s %8s    %6.1f MiB  (memory does not grow with the tree)\n", "corpus, --list", "", k }'
    echo "  watching a copy of the Rust docs:"
    python3 bench/watch.py "$sarnaby_exe" "$rust_docs" | sed 's/^/    /'
fi

# The search over the pages' text with the page cache, each on a copy of the corpus of its own
# with a page cache of its own: a rerun of the unchanged tree with the text against the same
# rerun with the search page without it (medians), and the page cache of each. With the Rust
# documentation, a run with the text without the page cache and one with it, and their peaks.
search_text_bench() {
    cp -r "$corpus" "$work/titles-only"
    cp -r "$corpus" "$work/with-text"
    text_run() {
        SARNABY_CACHE_DIR="$work/$1-cache" "$sarnaby_exe" --console --style classic "${@:2}" \
            "$work/$1" >/dev/null
    }
    titles_rerun() { text_run titles-only --search-page --no-search-text; }
    text_rerun() { text_run with-text --search-text; }
    for _ in 1 2; do # the second fills what the first could not store yet
        titles_rerun
        text_rerun
        sleep 1
    done
    local titles_s text_s titles_b text_b
    titles_s=$(median_of titles_rerun)
    text_s=$(median_of text_rerun)
    titles_b=$(du -sb "$work/titles-only-cache" | cut -f1)
    text_b=$(du -sb "$work/with-text-cache" | cut -f1)
    awk -v t="$titles_s" -v x="$text_s" -v tb="$titles_b" -v xb="$text_b" -v p="$page_mib" 'BEGIN {
        printf "  %-34s %8.3f s  %.2fx the rerun without (%.3f s; target: at most 1.2x)\n",
            "rerun with the text, page cache", x, x / t, t
        printf "  %-34s %8.1f MB with the text, %.1f MB without (%d MiB of pages)\n",
            "page cache", xb / 1e6, tb / 1e6, p
    }'
    if [ "${BENCH_RUST_DOCS:-1}" != 0 ] && [ -d "$rust_docs" ]; then
        cp -r "$rust_docs" "$work/rust-text"
        # A program, not a function, for time(1): the run with its page cache in its environment.
        local rust_text=(env SARNABY_CACHE_DIR="$work/rust-text-cache" "$sarnaby_exe" --console
            --search-text)
        local full_mib cached_mib
        full_mib=$(peak_mib "${rust_text[@]}" --no-cache "$work/rust-text")
        "${rust_text[@]}" "$work/rust-text" >/dev/null 2>&1 || true # fills the page cache
        sleep 1
        cached_mib=$(peak_mib "${rust_text[@]}" "$work/rust-text")
        printf '  %-34s %8s    %6s MiB  (target: under 64 MiB)\n' \
            "Rust docs copy with the text" "" "$full_mib" \
            "the same, a rerun with the cache" "" "$cached_mib"
    fi
}
if [ "${BENCH_SEARCH_TEXT:-1}" != 0 ]; then
    search_text_bench
fi

# Writing the index pages in each style: the pages are removed first (not timed), so every
# page is built and written; the page cache is warm, so little else is timed.
prepare_write_style() { "$sarnaby_exe" --console --remove "$corpus" >/dev/null; }
write_style() { "$sarnaby_exe" --console --style "$1" "$corpus" >/dev/null; }
classic_write_s=$(median_of write_style classic)
modern_write_s=$(median_of write_style modern)
awk -v c="$classic_write_s" -v m="$modern_write_s" 'BEGIN {
    printf "  %-34s %8.3f s\n", "writing classic pages", c
    printf "  %-34s %8.3f s  %.2fx  (target: at most 1.3x)\n", "writing modern pages", m, m / c
}'

largest="$rust_docs/core/arch/x86_64"
if [ "${BENCH_RUST_DOCS:-1}" != 0 ] && [ -d "$largest" ]; then
    for style in classic modern; do
        cp -r "$largest" "$work/largest-$style"
        "$sarnaby_exe" --console --style "$style" --relative "$work/largest-$style" >/dev/null
    done
    classic_b=$(stat -c %s "$work/largest-classic/_dir.htm")
    modern_b=$(stat -c %s "$work/largest-modern/_dir.htm")
    awk -v c="$classic_b" -v m="$modern_b" 'BEGIN {
        printf "  %-34s %8d B classic, %d B modern, %.2fx  (target: at most 1.3x)\n",
            "core/arch/x86_64 page, relative", c, m, m / c
    }'
    if command -v chromium >/dev/null; then
        # Debian's chromium, driven by puppeteer-core from tests/clients.
        /usr/bin/python3 bench/modern_page.py "$work/largest-modern" "$runs"
    else
        echo "  modern page in Chromium: not measured (chromium is not installed)"
    fi
fi

# The search over the pages' text, on the corpus and the Rust documentation, each copied again
# by bench/search-text.py (full runs, reruns, a change, the search page in Chromium).
if [ "${BENCH_SEARCH_TEXT:-1}" = 0 ]; then
    echo "  the search over the pages' text: left out (BENCH_SEARCH_TEXT=0)"
elif command -v chromium >/dev/null; then
    echo "  the search over the pages' text (bench/search-text.py):"
    /usr/bin/python3 bench/search-text.py "$sarnaby_exe" "$corpus" harbour | sed 's/^/    /'
    if [ "${BENCH_RUST_DOCS:-1}" != 0 ] && [ -d "$rust_docs" ]; then
        /usr/bin/python3 bench/search-text.py "$sarnaby_exe" "$rust_docs" iterator | sed 's/^/    /'
    fi
else
    echo "  the search over the pages' text: not measured (chromium is not installed)"
fi

# A million small pages (BENCH_MILLION=1; about 4 GB on disk and a few minutes to make): a
# first run with the page cache, against the same run over 40,000 such pages, and the peaks.
million_bench() {
    local small="$work/small" million="$work/million"
    python3 bench/make_corpus.py --small --dirs 2000 --pages 40000 --seed "$seed" "$small"
    python3 bench/make_corpus.py --small --dirs 50000 --pages 1000000 --seed "$seed" "$million"
    local small_s million_s small_mib million_mib rerun_s rerun_mib
    run_tree_once() { # tree, the page cache in $1
        SARNABY_CACHE_DIR="$1" "$sarnaby_exe" --console --style classic "$2" >/dev/null
    }
    prepare_tree_fresh() { rm -rf "$1" && "$sarnaby_exe" --console --remove "$2" >/dev/null; }
    first_run() { # the page cache in $1, the tree in $2: "seconds MiB" of a first run
        local seconds
        run_floor "$2"
        prepare_tree_fresh "$1" "$2"
        seconds=$(seconds_of run_tree_once "$1" "$2")
        prepare_tree_fresh "$1" "$2"
        echo "$seconds $(peak_mib env SARNABY_CACHE_DIR="$1" "$sarnaby_exe" --console \
            --style classic "$2")"
    }
    read -r small_s small_mib < <(first_run "$work/small-cache" "$small")
    read -r million_s million_mib < <(first_run "$work/million-cache" "$million")
    sleep 1
    rerun_s=$(seconds_of run_tree_once "$work/million-cache" "$million")
    rerun_mib=$(peak_mib env SARNABY_CACHE_DIR="$work/million-cache" "$sarnaby_exe" --console \
        --style classic "$million")
    awk -v s="$small_s" -v m="$million_s" -v sm="$small_mib" -v mm="$million_mib" \
        -v r="$rerun_s" -v rm="$rerun_mib" 'BEGIN {
        printf "  %-40s %7.3f s  %6.1f MiB\n", "40,000 small pages, first run", s, sm
        printf "  %-40s %7.3f s  %6.1f MiB  %.1fx (target: at most 30x, under 32 MiB)\n",
            "1,000,000 small pages, first run", m, mm, m / s
        printf "  %-40s %7.3f s  %6.1f MiB\n", "1,000,000 small pages, rerun", r, rm
    }'
    rm -rf "$small" "$million"
}
if [ "${BENCH_MILLION:-0}" != 0 ]; then
    million_bench
fi

printf '  %-34s %8s    %6s MiB  (target: under 6 MiB)\n' "sarnaby --version" "" \
    "$(peak_mib "$sarnaby_exe" --version)"
