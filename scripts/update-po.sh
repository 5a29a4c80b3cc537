#!/usr/bin/env bash
# Collects the texts marked Tr() and Plural() in src/ into po/sarnaby.pot and merges them into
# each po/LL.po, whose new entries then wait untranslated (msgfmt --statistics counts them).
# The manual page's paragraphs go the same way, by po4a (po/man/po4a.cfg), into
# po/man/sarnaby.1.pot and each po/man/LL.po.
# With --check it changes nothing and fails when a .pot file is not what the sources give,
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
# Collects the manual page's paragraphs into Dir/po/man (the work tree's own when Dir is .) and
# merges them into its catalogues, from the English page that scripts/manual-master.sh writes.
generate_manual() {
    local master
    if ! command -v po4a >/dev/null; then
        echo "update-po: po4a is missing; scripts/install-deps.sh installs it" >&2
        exit 1
    fi
    master=$(mktemp -d)
    bash scripts/manual-master.sh >"$master/sarnaby.1"
    po4a --srcdir="$master" --destdir="$1" --no-translations --wrap-po=newlines --porefs=file \
        --msgmerge-opt=--no-wrap --package-name=Sarnaby \
        --package-version="$version" --copyright-holder="Brisquel Software" \
        --msgid-bugs-address=sarnaby@brisquel.invalid po/man/po4a.cfg >/dev/null
    rm -r "$master"
}
# The creation date changes at every run; the texts are what counts.
without_date() {
    grep -v '^"POT-Creation-Date:' "$1"
}

if [ "${1:-}" = --check ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/po"
    generate "$work/po/sarnaby.pot"
    generate_manual "$work"
    for pot in po/sarnaby.pot po/man/sarnaby.1.pot; do
        if ! diff -u <(without_date "$pot") <(without_date "$work/$pot"); then
            echo "update-po: $pot is out of date; run scripts/update-po.sh" >&2
            exit 1
        fi
    done
    for po in po/*.po po/man/*.po; do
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
generate_manual .
for po in po/man/*.po; do
    echo -n "$po: "
    LC_ALL=C msgfmt --check --statistics -o /dev/null "$po"
done
