#!/usr/bin/env bash
# Checks the layering of src/ against the sarnaby_stage lines of src/CMakeLists.txt, the one
# list of the stages (bottom to top) and the stages each uses. It fails when a stage uses one
# not listed above it, when the two front ends (console/ and desktop/) use each other, when a
# file includes a header of a stage its own stage does not name, when a stage names one
# that none of its files includes, and when a file of a stage does not open the stage's
# namespace. scripts/check-link-layers.sh checks the same lines by the linker.
#   scripts/check-layers.sh [SRC_DIR]    the project's src/ unless told another folder
set -euo pipefail
cd "${1:-$(dirname "$0")/../src}"

stages=()                # folders, bottom to top
declare -A folder_of=()  # target -> folder
declare -A uses=()       # folder -> the folders it names, space-separated
failures=0
fail() {
    echo "layer violation: $*"
    failures=$((failures + 1))
}

# The stage calls, one a line, comments dropped and continuation lines joined.
calls=$(sed 's/#.*//' CMakeLists.txt | tr '\n' ' ' | grep -o '\bsarnaby_stage([^)]*)' |
    sed 's/^sarnaby_stage(//; s/)$//')
while read -r target folder named; do
    folders=""
    for use in $named; do
        case "$use" in
        sarnaby_*)
            if [ -z "${folder_of[$use]:-}" ]; then
                fail "$folder uses $use, which is not a stage listed before it (bottom to top)"
            else
                folders+=" ${folder_of[$use]}"
            fi
            ;;
        esac
    done
    stages+=("$folder")
    folder_of[$target]=$folder
    uses[$folder]="$folders "
done <<<"$calls"
if [ ${#stages[@]} -eq 0 ]; then
    echo "check-layers: no sarnaby_stage line in src/CMakeLists.txt" >&2
    exit 2
fi

front_end_of() {
    case "$1" in
    console) echo console ;;
    desktop/*) echo desktop ;;
    esac
}
for folder in "${stages[@]}"; do
    for use in ${uses[$folder]}; do
        from=$(front_end_of "$folder")
        to=$(front_end_of "$use")
        if [ -n "$from" ] && [ -n "$to" ] && [ "$from" != "$to" ]; then
            fail "$folder uses $use: the front ends never use each other"
        fi
    done
done

stage_of() {
    local stage best=""
    for stage in "${stages[@]}"; do
        case "$1" in "$stage"/*) [ ${#stage} -gt ${#best} ] && best=$stage ;; esac
    done
    echo "$best"
}

declare -A included=()  # "folder use" -> 1 when a file of folder includes a header of use
while IFS= read -r file; do
    from=$(stage_of "$file")
    [ -n "$from" ] || continue
    while IFS= read -r header; do
        to=$(stage_of "$header")
        if [ -z "$to" ] || [ "$to" = "$from" ]; then
            continue
        fi
        included["$from $to"]=1
        if [[ "${uses[$from]}" != *" $to "* ]]; then
            fail "$file includes $header, but the stage $from does not name $to"
        fi
    done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

for folder in "${stages[@]}"; do
    for use in ${uses[$folder]}; do
        [ -n "${included["$folder $use"]:-}" ] ||
            fail "the stage $folder names $use, but none of its files includes it"
    done
done

# Each file of a stage holds its code in the stage's namespace, sarnaby::<folder> (the window's
# three libraries share sarnaby::desktop).
while IFS= read -r file; do
    stage=$(stage_of "$file")
    [ -n "$stage" ] || continue
    namespace=sarnaby::${stage%%/*}
    grep -q "^namespace $namespace {" "$file" ||
        fail "$file does not hold its code in namespace $namespace"
done < <(find . \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)

if [ "$failures" -gt 0 ]; then
    echo "$failures violation(s) of the layering of src/CMakeLists.txt" >&2
    exit 1
fi
echo "layers: every stage uses exactly the stages below it that it names"
