#!/usr/bin/env bash
# Fails on an include that points upward or sideways between the stages of src/: each folder
# may include only itself and the folders below it.
set -euo pipefail
cd "$(dirname "$0")/../src"

# Bottom to top; a stage may use every stage listed before it.
stages=(base platform settings page pagecache indexpage searchpage index scan console
        desktop/widgets desktop/dialogs desktop/window)
# Stages that sit side by side: neither may use the other.
declare -A sideways=([console]="desktop/widgets desktop/dialogs desktop/window"
                     [desktop/widgets]="console" [desktop/dialogs]="console"
                     [desktop/window]="console")

rank_of() {
    local i
    for i in "${!stages[@]}"; do
        [ "${stages[$i]}" = "$1" ] && { echo "$i"; return; }
    done
    echo -1
}

stage_of() {
    local stage best=""
    for stage in "${stages[@]}"; do
        case "$1" in "$stage"/*) [ ${#stage} -gt ${#best} ] && best=$stage ;; esac
    done
    echo "$best"
}

failures=0
while IFS= read -r file; do
    from=$(stage_of "$file")
    [ -n "$from" ] || continue
    from_rank=$(rank_of "$from")
    while IFS= read -r included; do
        to=$(stage_of "$included")
        [ -n "$to" ] || continue
        [ "$to" = "$from" ] && continue
        if [ "$(rank_of "$to")" -gt "$from_rank" ] || [[ " ${sideways[$from]:-} " == *" $to "* ]]; then
            echo "layer violation: $file includes $included ($from may not use $to)"
            failures=$((failures + 1))
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's|^\./||' | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures include(s) against the layering" >&2
    exit 1
fi
echo "layers: every include points down"
