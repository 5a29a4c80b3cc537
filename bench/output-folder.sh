#!/usr/bin/env bash
# Times the index of a copy of the Rust documentation written into an output folder from a
# read-only bind mount of it (-o), against the same run written into a writable copy, and checks
# by a checksum of the tree before and after that not a byte under the mount changes. Each run
# writes the whole index (page cache off, the pages of the run before removed, untimed); the
# median of the runs is shown with the ratio. Needs root for the mount and rustc's documentation;
# without either it says so and exits 77.
#
# Environment: BENCH_RUNS (timed runs of each, default 5).
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${BENCH_RUNS:-5}
rust_docs="$(rustc --print sysroot 2>/dev/null || true)/share/doc/rust/html"
if [ ! -d "$rust_docs" ]; then
    echo "output-folder: rustc's documentation is not on this machine" >&2
    exit 77
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "output-folder: a read-only bind mount needs root" >&2
    exit 77
fi

sarnaby_exe=$(bench/build-bench.sh)

work=$(mktemp -d "${TMPDIR:-/tmp}/sarnaby-bench-XXXXXX")
cleanup() {
    umount "$work/ro" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
cp -r "$rust_docs" "$work/tree"
cp -r "$rust_docs" "$work/in-tree"
mkdir "$work/ro" "$work/registry"
mount --bind "$work/tree" "$work/ro"
mount -o remount,bind,ro "$work/ro"
export SARNABY_REGISTRY_DIR="$work/registry" SARNABY_CACHE_DIR="$work/cache"

checksum() {
    (cd "$1" && find . -print0 | LC_ALL=C sort -z |
        xargs -0 stat --format='%n %s %Y %a' | sha256sum && find . -type f -print0 |
        LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum)
}

# The median of the seconds of $runs runs of "$@", each after the cleaning of $clean.
median_seconds() {
    local clean=$1
    shift
    local times=() start end
    for ((i = 0; i < runs; i++)); do
        $clean
        start=$(date +%s.%N)
        "$@" >/dev/null 2>&1 || true
        end=$(date +%s.%N)
        times+=("$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }')")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ t[NR] = $1 } END { print t[int((NR + 1) / 2)] }'
}

remove_in_tree() { "$sarnaby_exe" --console --remove "$work/in-tree" >/dev/null 2>&1 || true; }
remove_output() { rm -rf "$work/index"; }

before=$(checksum "$work/ro")
in_tree_s=$(median_seconds remove_in_tree "$sarnaby_exe" --console --no-cache "$work/in-tree")
output_s=$(median_seconds remove_output "$sarnaby_exe" --console --no-cache -o "$work/index" \
    "$work/ro")
after=$(checksum "$work/ro")
pages=$(find "$work/index" -name _dir.htm | wc -l)
in_tree_pages=$(find "$work/in-tree" -name _dir.htm | wc -l)

printf 'Rust docs copy (%s pages), median of %s runs:\n' \
    "$(find "$work/tree" -type f -iname '*.htm*' | wc -l)" "$runs"
printf '  into the tree:              %s s (%s index pages)\n' "$in_tree_s" "$in_tree_pages"
printf '  -o from a read-only mount:  %s s (%s index pages, %s)\n' "$output_s" "$pages" \
    "$([ "$before" = "$after" ] && echo "0 bytes changed under the mount" || echo "THE TREE CHANGED")"
awk -v o="$output_s" -v t="$in_tree_s" 'BEGIN { printf "  ratio: %.2fx\n", o / t }'
[ "$before" = "$after" ]
