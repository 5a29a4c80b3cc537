#!/usr/bin/env bash
# Writes to standard output the English manual page that po4a translates: scdoc's page of
# doc/sarnaby.1.scd.in with its @NAME@ fields left for the build to fill in, and its date one
# of them too, so that the translations' texts never change with the day or the install folder.
# groff's .TH turns hyphenation back on after scdoc's .nh, and its English patterns break the
# words of other languages in wrong places: the translated pages are not hyphenated.
set -euo pipefail
cd "$(dirname "$0")/.."
SOURCE_DATE_EPOCH=0 scdoc <doc/sarnaby.1.scd.in |
    sed -e '/^\.TH /s/"1970-01-01"/"@SARNABY_RELEASE_DATE@"/' -e '/^\.TH /a .nh'
