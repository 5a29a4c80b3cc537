#!/usr/bin/env bash
# Lists the functions of src/ that nothing in the program calls, and fails on any that the
# list below does not allow. It builds the console and window programs unoptimised (so that no
# call is inlined away) with a section per function, links each again with --gc-sections and
# --print-gc-sections, and keeps the functions of src/ that neither link keeps: those the
# linker dropped, and all of an object file that no link took from its archive. A virtual
# function stays behind its vtable, so this finds the free functions and the members called
# directly, which are most of them.
#   scripts/check-uncalled.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# Functions that the program keeps on purpose, though it does not call them, as c++filt shows
# them. Keep this list short: a function only tests call goes, or becomes part of what the
# program calls.
allowed=(
    # The resets of the process-wide state that tests replace or change (HACKING.md, "What stays
    # global"): the real file system and thread calls back, the settings as before any read.
    'sarnaby::platform::RestoreFileSystemCalls()'
    'sarnaby::platform::RestoreThreadCalls()'
    'sarnaby::settings::ResetSettings()'
    # The Encoding Standard's tables whole, which their test holds against the system's
    # converters; the program finds an encoding by its label in a sorted copy.
    'sarnaby::page::TextEncodings()'
    'sarnaby::page::EncodingLabels()'
    # libstdc++'s own, a static inline function in every file that includes its thread headers.
    '__gthread_active_p()'
)

scripts/install-deps.sh
build="build-uncalled"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE= -DSARNABY_GUI=ON -DSARNABY_TESTS=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DCMAKE_CXX_FLAGS="-O0 -ffunction-sections" >/dev/null
cmake --build "$build" -j "$(nproc)"
cd "$build"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The program's own object files, named as the linker names them ("lib.a(Unit.cpp.o)"); Qt's
# generated meta-object code is not ours.
mains=(src/CMakeFiles/sarnaby.dir/main.cpp.o src/CMakeFiles/sarnaby-window.dir/WindowMain.cpp.o)
# Every function of those files: "file type symbol", a line each.
{
    nm --defined-only -A "${mains[@]}"
    nm --defined-only -A src/libsarnaby_*.a 2>/dev/null
} | sed -n 's/^\([^: ]*\.a\):\([^: ]*\.o\):[0-9a-f]* \([TtWw]\) /\1(\2) \3 /p
            s/^\([^: ]*\.o\):[0-9a-f]* \([TtWw]\) /\1 \2 /p' |
    grep -v 'mocs_compilation' >"$work/functions"

# Links Program again as its build did, with the linker's map and its list of dropped sections.
relink() {
    local program=$1 command
    command=$(ninja -t commands "bin/$program" | tail -n 1 | sed 's/^: && //; s/ && :$//')
    command=${command/ -o bin\/$program / -o $work\/$program }
    eval "$command -Wl,--gc-sections -Wl,--print-gc-sections -Wl,-Map=$work/$program.map" \
        2>"$work/$program.gc"
    # The object files the link took: the programs' own and the archive members it loaded.
    { printf '%s\n' "${mains[@]}"
      grep -o '^src/libsarnaby_[a-z]*\.a([A-Za-z0-9_]*\.cpp\.o)' "$work/$program.map"; } |
        sort -u >"$work/$program.loaded"
    # The functions the link dropped: "file symbol".
    sed -n "s/.*removing unused section '\.text\.\(startup\.\|unlikely\.\|hot\.\)\?\([^']*\)' in file '\([^']*\)'.*/\3 \2/p" \
        "$work/$program.gc" >"$work/$program.dropped"
}

# A local function is told by its file and name, a global one by its name alone (an inline
# one is in every file that uses it, and kept in one).
: >"$work/kept"
for program in sarnaby sarnaby-window; do
    relink "$program"
    awk -v loaded="$work/$program.loaded" -v dropped="$work/$program.dropped" '
        BEGIN {
            while ((getline line < loaded) > 0) took[line] = 1
            while ((getline line < dropped) > 0) { split(line, f, " "); gone[f[1] " " f[2]] = 1 }
        }
        ($1 in took) && !(($1 " " $3) in gone) { print ($2 == "t" ? $1 " " $3 : $3) }
    ' "$work/functions" >>"$work/kept"
done
awk -v kept="$work/kept" '
    BEGIN { while ((getline line < kept) > 0) keep[line] = 1 }
    { key = ($2 == "t" ? $1 " " $3 : $3) }
    !(key in keep) && !seen[key]++ { print $3 "\t" $1 }
' "$work/functions" | sort -u >"$work/uncalled"

c++filt <"$work/uncalled" | sort -u >"$work/named"
printf '%s\n' "${allowed[@]}" >"$work/allowed"
awk -F '\t' -v allowed="$work/allowed" '
    BEGIN { while ((getline line < allowed) > 0) allow[line] = 1 }
    !($1 in allow) { print "  " $1 "   [" $2 "]" }
' "$work/named" >"$work/report"
if [ -s "$work/report" ]; then
    echo "functions that nothing in the program calls:"
    cat "$work/report"
    echo "check-uncalled: $(wc -l <"$work/report") uncalled functions; remove them, or call" \
        "them, or allow them in scripts/check-uncalled.sh with the reason" >&2
    exit 1
fi
echo "uncalled: the programs call every function of src/ (the allowed ones aside)"
