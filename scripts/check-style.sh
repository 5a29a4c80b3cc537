#!/usr/bin/env bash
# Checks what the compiler does not: every C++ file of src/, tests/ and fuzz/ must be as
# clang-format writes it (.clang-format), and the shell scripts of scripts/ and bench/ and
# .ci/run must pass shellcheck. Both run over all their files and report every finding.
# Fix the format with: clang-format -i FILE...
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
failed=0

echo "== clang-format"
if ! find src tests fuzz -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 clang-format --dry-run --Werror; then
    failed=1
fi

echo "== shellcheck"
scripts=(.ci/run)
while IFS= read -r -d '' file; do
    if head -n 1 "$file" | grep -Eq '^#!.*\b(ba)?sh\b'; then
        scripts+=("$file")
    fi
done < <(find scripts bench -type f -print0 | sort -z)
shellcheck "${scripts[@]}" || failed=1

if [ "$failed" -ne 0 ]; then
    echo "check-style: see the findings above" >&2
    exit 1
fi
echo "== style: format and shell scripts clean"
