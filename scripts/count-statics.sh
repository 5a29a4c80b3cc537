#!/usr/bin/env bash
# Lists the mutable statics of the program's own code (its data objects in .data, .bss and
# their thread-local twins; function-local statics and inline variables included), each with
# the source unit that holds it, and their count.
#
#   scripts/count-statics.sh [--max N] [PROGRAM]
#
# Without PROGRAM it builds the console program sarnaby as shipped (Release, with the window,
# whose start it holds; without sanitizers and tests) in build-statics and counts that. The
# window program, bin/sarnaby-window of the same build, is counted when given as PROGRAM.
# With --max N it fails when there are more than N.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: scripts/count-statics.sh [--max N] [PROGRAM]" >&2
    exit 2
}

max=""
program=""
while [ $# -gt 0 ]; do
    case "$1" in
    --max)
        if [ $# -lt 2 ] || [[ ! "$2" =~ ^[0-9]+$ ]]; then
            usage
        fi
        max=$2
        shift 2
        ;;
    -*) usage ;;
    *)
        [ -z "$program" ] || usage
        program=$1
        shift
        ;;
    esac
done

if [ -z "$program" ]; then
    build="build-statics"
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSARNABY_SANITIZE=OFF \
        -DSARNABY_TESTS=OFF -DSARNABY_GUI=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
    cmake --build "$build" --target sarnaby -j 2 >/dev/null
    program=$build/bin/sarnaby
fi
if [ ! -f "$program" ]; then
    echo "count-statics: no program at $program" >&2
    exit 2
fi
# The sanitizers add data of their own and change what the compiler keeps; the count is
# taken on the program as shipped.
undefined=$(nm --undefined-only "$program")
if grep -Eq ' (__asan_init|__ubsan_handle_)' <<<"$undefined"; then
    echo "count-statics: $program is built with sanitizers; count a build without them" \
        "(run without PROGRAM to build one in build-statics)" >&2
    exit 2
fi

# The names of the data objects that FILE (a program or an object file) defines in writable
# sections: .data, .bss, .tdata, .tbss and, in object files, their .data.rel.local-like parts.
# Constants that hold addresses lie in .data.rel.ro, which nm shows as d/D too; they do not
# count. The sysv format ends every line with the section; a name may itself hold '|'
# (operator|), so the fields are taken from the right.
objects_of() {
    nm -C --defined-only --format=sysv "$1" 2>/dev/null |
        awk -F'|' 'NF >= 7 {
            section = $NF; class = $(NF - 4); type = $(NF - 3)
            gsub(/ /, "", section); gsub(/ /, "", class); gsub(/ /, "", type)
            name = $1
            for (i = 2; i <= NF - 6; i++) name = name "|" $i
            sub(/ +$/, "", name)
            if (class ~ /^[bBdDuVv]$/ && (type == "OBJECT" || type == "TLS") &&
                section ~ /^\.(data|bss|tdata|tbss)(\.|$)/ &&
                section !~ /^\.data\.rel\.ro/) print name
        }'
}

# What the compiler, the C and C++ runtimes, Qt and the test and sanitizer libraries put
# there: reserved names (leading underscore), versioned copies of shared libraries' objects
# (stderr@GLIBC_2.2.5), guard variables, vtables, typeinfo, and the libraries' namespaces.
own_objects() {
    local generated='^(guard variable for|vtable for|VTT for|construction vtable for|typeinfo) '
    local runtime='^(DW\.ref\.|completed\.[0-9])'
    local libraries='^(std|__gnu_cxx|__cxxabiv1|testing|QtPrivate|QtMetaTypePrivate)::|^(qt_|Q[A-Z])'
    grep -Ev "^_|@|$generated|$runtime|$libraries" || true
}

symbols=$(objects_of "$program" | own_objects | sort)

# The unit of each symbol comes from the object files of the build the program came from
# (build/bin/sarnaby beside build/src/CMakeFiles); a name defined in several units (a local
# static of the same name, or an inline variable) takes them in turn, or all of them.
objects_dir=$(dirname "$(dirname "$program")")/src/CMakeFiles
units=""
if [ -d "$objects_dir" ]; then
    while IFS= read -r object; do
        unit=src/${object#*.dir/}
        unit=${unit%.o}
        units+=$(objects_of "$object" | own_objects | sed "s|^|$unit\t|")$'\n'
    done < <(find "$objects_dir" -name '*.o' | sort)
fi

count=0
if [ -n "$symbols" ]; then
    count=$(printf '%s\n' "$symbols" | wc -l)
    printf '%s\n' "$symbols" | awk -F'\t' -v units="$units" '
        BEGIN {
            n = split(units, lines, "\n")
            for (i = 1; i <= n; i++) {
                if (lines[i] == "") continue
                tab = index(lines[i], "\t")
                unit = substr(lines[i], 1, tab - 1); name = substr(lines[i], tab + 1)
                if (!((name, unit) in seen)) {
                    seen[name, unit] = 1
                    holders[name] = holders[name] == "" ? unit : holders[name] "," unit
                    held[name]++
                }
            }
        }
        { occurrences[$0]++; order[NR] = $0 }
        END {
            for (i = 1; i <= NR; i++) {
                name = order[i]
                if (!(name in holders)) { print "?\t" name; continue }
                if (held[name] != occurrences[name]) { print holders[name] "\t" name; continue }
                split(holders[name], each, ",")
                print each[++taken[name]] "\t" name
            }
        }' | sort
fi
echo "$count mutable statics in $program"
if [ -n "$max" ] && [ "$count" -gt "$max" ]; then
    echo "count-statics: $count mutable statics, more than the $max allowed" >&2
    exit 1
fi
