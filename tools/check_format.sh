#!/usr/bin/env bash
# Every C++ source of the tree is in the committed style (.clang-format), checked with the one
# clang-format version the style was settled with. `--fix` rewrites the files instead.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT=clang-format-14
mode=(--dry-run --Werror)
[ "${1:-}" = "--fix" ] && mode=(-i)
git ls-files -z '*.cpp' '*.h' | xargs -0 "$CLANG_FORMAT" "${mode[@]}"
[ "${1:-}" = "--fix" ] || echo "format check: every source is in the committed style"
