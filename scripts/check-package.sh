#!/usr/bin/env bash
# Builds the Debian package and tests it: unpacked into a throwaway root, the program there
# indexes a copy of the sample site with pictures and help from that root, from the console and
# through the window program beside it, and gives its help in German from the package's
# catalogue; the manual pages (English and German), bash completion, desktop entry and
# AppStream entry are checked, systemd-analyze verifies an instance of the user unit, and
# lintian reports no error or warning.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "check-package: $*" >&2
    exit 1
}

SARNABY_WERROR=ON scripts/package.sh "$work/out"
version=$(sed -n 's/^project(Sarnaby VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb="$work/out/sarnaby_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"

root="$work/root"
dpkg -x "$deb" "$root"
root=$(realpath "$root")
program="$root/usr/bin/sarnaby"

echo "== sarnaby --version"
"$program" --version | tee "$work/version"
grep -qx "Sarnaby $version" "$work/version" || fail "--version does not say $version"

echo "== Index the sample site with the unpacked program"
site="$work/site"
cp -r examples/site "$site"
mkdir "$work/registry" "$work/cache"
SARNABY_REGISTRY_DIR="$work/registry" SARNABY_DRIVES="C=/" XDG_CACHE_HOME="$work/cache" \
    "$program" --console "$site"

# Every picture address names a file of the unpacked package: the program found its
# pictures beside itself, not in the build tree nor in an installed copy.
pictures=0
while IFS= read -r -d '' page; do
    while IFS= read -r address; do
        encoded=${address#FILE:///}
        path=$(printf '%b' "${encoded//%/\\x}")
        [[ $path == "$root"/* ]] || fail "$page: picture outside the package: $address"
        [ -f "$path" ] || fail "$page: no picture file $path"
        pictures=$((pictures + 1))
    done < <(grep -o 'SRC="FILE:///[^"]*"' "$page" | sed 's/^SRC="//; s/"$//')
done < <(find "$site" -name _dir.htm -print0)
[ "$pictures" -gt 0 ] || fail "the index pages show no picture"
echo "$pictures picture addresses, all inside the unpacked package"

program_dir=$(dirname "$(realpath "$program")")
[ -f "$program_dir/Sarnaby.html" ] || fail "no help file beside $program_dir/sarnaby"

echo "== The window program beside the console program"
[ -x "$program_dir/sarnaby-window" ] || fail "no window program beside $program_dir/sarnaby"
ldd "$program_dir/sarnaby" >"$work/ldd.txt"
if grep -i 'libQt' "$work/ldd.txt"; then
    fail "the console program loads window libraries"
fi
# A batch run with a window, through the link in /usr/bin: its result closes by itself.
window_site="$work/window-site"
cp -r examples/site "$window_site"
SARNABY_REGISTRY_DIR="$work/registry" SARNABY_DRIVES="C=/" XDG_CACHE_HOME="$work/cache" \
    QT_QPA_PLATFORM=offscreen "$program" "$window_site" ||
    fail "the window's batch run through $program failed"
[ -f "$window_site/_dir.htm" ] || fail "the window's batch run wrote no index page"
echo "the console program loads no Qt; the window program ran a batch"

echo "== The German translation"
catalogue="$root/usr/share/locale/de/LC_MESSAGES/sarnaby.mo"
[ -f "$catalogue" ] || fail "no German catalogue $catalogue"
# The unpacked program finds the catalogue of its own tree, not an installed one.
LC_ALL=de_DE.UTF-8 LANGUAGE='' "$program" --help >"$work/help-de"
grep -q '^Aufruf: sarnaby --console' "$work/help-de" ||
    fail "the unpacked program's help is not German under de_DE.UTF-8"
echo "the unpacked program speaks German from $catalogue"

echo "== Manual pages"
for manual in "$root/usr/share/man/man1/sarnaby.1.gz" "$root/usr/share/man/de/man1/sarnaby.1.gz"; do
    [ -f "$manual" ] || fail "no manual page $manual"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 \
        >/dev/null)
    [ -z "$warnings" ] || fail "man reports on $manual: $warnings"
    lexgrog "$manual"
done

echo "== Bash completion"
# The completions that bash offers for the command line given as words, one a line.
completions() {
    bash -c 'source /usr/share/bash-completion/bash_completion
             source "$0"
             COMP_WORDS=("$@")
             COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
             COMP_LINE="${COMP_WORDS[*]}"
             COMP_POINT=${#COMP_LINE}
             _sarnaby sarnaby "${COMP_WORDS[-1]}" "${COMP_WORDS[-2]}"
             printf "%s\n" "${COMPREPLY[@]}"' \
        "$root/usr/share/bash-completion/completions/sarnaby" "$@"
}
# Whether the completions for the command line given as words include Expected.
offers() {
    local expected=$1
    shift
    completions "$@" | grep -x -- "$expected" >/dev/null
}
offers --relative sarnaby --re || fail "--relative not offered for --re"
offers --remove sarnaby --re || fail "--remove not offered for --re"
offers 1 sarnaby --jobs '' || fail "no number offered after --jobs"
offers "$site/archive" sarnaby --console "$site/arc" || fail "no directory offered"
[ -z "$(completions sarnaby --console "$site/ind")" ] || fail "a page offered as a directory"
[ -z "$(completions sarnaby -- --r)" ] || fail "an option offered after --"
echo "completion offers options and directories"

echo "== The systemd user unit"
unit="$root/usr/lib/systemd/user/sarnaby-watch@.service"
[ -f "$unit" ] || fail "no user unit $unit"
# systemd-analyze takes no --root for user units: an instance is verified as a service of the
# throwaway root, with the targets its default dependencies name, so that its ExecStart is
# the unpacked program. The manual page is checked above, not through the host's man.
system_units="$root/usr/lib/systemd/system"
mkdir -p "$system_units"
cp "$unit" "$system_units/"
for target in sysinit.target basic.target shutdown.target default.target; do
    cp -L "/usr/lib/systemd/system/$target" "$system_units/"
done
systemd-analyze verify --root="$root" --man=no sarnaby-watch@x.service ||
    fail "systemd-analyze verify fails on sarnaby-watch@x.service"
rm -r "$system_units"

echo "== lintian"
lintian --fail-on error,warning "$deb"
echo "== desktop-file-validate"
desktop-file-validate "$root"/usr/share/applications/sarnaby.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml
echo "Package check passed: $(basename "$deb")"
