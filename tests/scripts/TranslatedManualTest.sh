#!/usr/bin/env bash
# Checks each translated manual page (gzipped, as installed) against the English one: every
# section and every indented block is there, every option the English page names is named
# with its own name, no @NAME@ field is left, lexgrog finds its NAME line, and man renders it
# without a warning.
# Usage: TranslatedManualTest.sh ENGLISH_PAGE TRANSLATED_PAGE.gz...
set -euo pipefail
english=$1
shift
[ $# -gt 0 ] || { echo "no translated page given" >&2; exit 1; }
failures=0
fail() {
    echo "$page: $*" >&2
    failures=$((failures + 1))
}
count() {
    grep -c "^\\$1\\b" || true
}
# The options in bold, written -- or \-\- alike.
options() {
    sed 's/\\-/-/g' | grep -o '\\fB--[a-z-]*' | sort -u
}
for page in "$@"; do
    if ! translated=$(gzip -dc "$page"); then
        fail "not a gzipped page"
        continue
    fi
    for macro in .SH .RS .nf; do
        want=$(count "$macro" <"$english")
        got=$(count "$macro" <<<"$translated")
        [ "$want" = "$got" ] || fail "$got $macro lines where the English page has $want"
    done
    missing=$(comm -23 <(options <"$english") <(options <<<"$translated"))
    [ -z "$missing" ] || fail "options not named: ${missing//$'\n'/ }"
    if grep -o '@[A-Z_]*@' <<<"$translated"; then
        fail "fields left unfilled"
    fi
    lexgrog "$page" >/dev/null || fail "lexgrog finds no NAME line"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 \
        >/dev/null)
    [ -z "$warnings" ] || fail "man reports: $(head -n 5 <<<"$warnings")"
done
[ "$failures" -eq 0 ]
