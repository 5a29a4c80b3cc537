#!/usr/bin/env bash
# Installs the Debian packages that building, testing and benchmarking need, when missing.
set -euo pipefail

# libexpected-dev (tl::expected) carries a stage's result or its failure; libxml2-dev decodes
# the titles of a listing and jq reads it in its test; libicu-dev folds the words of the pages'
# text; the browser tests run in chromium and firefox-esr; Java runs the Nu HTML Checker on the
# modern pages. gettext collects and compiles the catalogues of the texts; locales gives the
# German locale the tests run under, qt6-translations-l10n Qt's own German buttons, and po4a
# translates the manual page.
packages=(gettext locales qt6-translations-l10n cmake g++ ninja-build pkg-config libgtest-dev libgmock-dev qt6-base-dev
          libsqlite3-dev zlib1g-dev libxml2-dev libicu-dev libexpected-dev jq xvfb xauth tree time scdoc po4a dpkg-dev file lintian
          bash-completion
          desktop-file-utils appstream man-db clang libclang-rt-dev clang-tidy clang-format
          shellcheck systemd chromium firefox-esr default-jre-headless)
# Debian's Node.js only where there is no npm: a Node.js of the machine's own may conflict. It
# runs the browsers' driver, puppeteer-core, which needs Node.js 18 or later.
command -v npm >/dev/null || packages+=(nodejs npm)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi

# The tests of the German texts run under de_DE.UTF-8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf-\?8'; then
    echo "Generating the locale de_DE.UTF-8"
    "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

# The checkers of the modern pages and the browsers' driver, pinned by
# tests/clients/package-lock.json. Their install scripts are not run: the checker runs on Debian's
# Java, puppeteer-core drives Debian's browsers, and nothing is fetched but the packages.
clients=tests/clients
if [ ! -f "$clients/node_modules/.package-lock.json" ] ||
    [ "$clients/package-lock.json" -nt "$clients/node_modules/.package-lock.json" ]; then
    echo "Installing the page checkers and the browsers' driver (npm ci in $clients)"
    npm ci --prefix "$clients" --ignore-scripts --no-audit --no-fund
fi
