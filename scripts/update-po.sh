#!/usr/bin/env bash
# Collects the texts marked Tr() and Plural() in src/ into po/sarnaby.pot and merges them into
# each po/LL.po, whose new entries then wait untranslated (msgfmt --statistics counts them).
# With --check it changes nothing and fails when po/sarnaby.pot is not what the sources give,
# or when a catalogue leaves a text untranslated or fuzzy (CI runs it so).
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(sed -n 's/^project(Sarnaby VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
generate() {
    (cd src && find . -name '*.cpp' | LC_ALL=C sort | sed 's|^\./||') |
        xgettext --directory=src --files-from=- --output="$1" --language=C++ --from-code=UTF-8 \
            --qt --no-wrap --add-location=file --keyword= --keyword=Tr --keyword=Plural:1,2 \
            --flag=Tr:1:qt-format --flag=Plural:1:qt-format --flag=Plural:2:qt-format \
            --add-comments=TRANSLATORS: --sort-by-file \
            --package-name=Sarnaby --package-version="$version" \
            --copyright-holder="Brisquel Software" --msgid-bugs-address=sarnaby@brisquel.invalid
}
# The creation date changes at every run; the texts are what counts.
without_date() {
    grep -v '^"POT-Creation-Date:' "$1"
}

if [ "${1:-}" = --check ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    generate "$work/sarnaby.pot"
    if ! diff -u <(without_date po/sarnaby.pot) <(without_date "$work/sarnaby.pot"); then
        echo "update-po: po/sarnaby.pot is out of date; run scripts/update-po.sh" >&2
        exit 1
    fi
    for po in po/*.po; do
        statistics=$(LC_ALL=C msgfmt --check --statistics -o /dev/null "$po" 2>&1)
        echo "$po: $statistics"
        if [[ $statistics == *fuzzy* || $statistics == *untranslated* ]]; then
            echo "update-po: $po is not complete" >&2
            exit 1
        fi
    done
    exit 0
fi

generate po/sarnaby.pot
for po in po/*.po; do
    [ -e "$po" ] || continue
    msgmerge --quiet --no-wrap --update --backup=none --no-fuzzy-matching "$po" po/sarnaby.pot
    LC_ALL=C msgfmt --check --statistics -o /dev/null "$po"
done
