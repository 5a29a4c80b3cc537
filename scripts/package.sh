#!/usr/bin/env bash
# Builds the Debian package sarnaby_<version>_<arch>.deb into OUTPUT_DIR (default: the
# project folder), from a Release build in build-package with Debian's hardening flags.
# SARNABY_WERROR=ON (as CI sets it) makes every warning an error.
set -euo pipefail
cd "$(dirname "$0")/.."
output=$(realpath -m "${1:-.}")

scripts/install-deps.sh
# The release date of the changelog, the manual page and the AppStream entry: the last
# commit's, so that the same commit gives the same package.
if [ -z "${SOURCE_DATE_EPOCH:-}" ] && git rev-parse --git-dir >/dev/null 2>&1; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
    export SOURCE_DATE_EPOCH
fi

build="build-package"
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DSARNABY_TESTS=OFF -DSARNABY_SANITIZE=OFF \
    -DCMAKE_COMPILE_WARNING_AS_ERROR="${SARNABY_WERROR:-OFF}" \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
cmake --build "$build" -j "$(nproc)"
# CPack leaves its work files beside the package: it packs in a folder of its own.
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
(cd "$build" && cpack -G DEB -B "$staging")
mkdir -p "$output"
mv "$staging"/sarnaby_*.deb "$output/"
ls "$output"/sarnaby_*.deb
