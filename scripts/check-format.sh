#!/usr/bin/env bash
# Fails when a C++ file of the tree is not formatted as .clang-format says; prints where.
# Build folders (build*/) are left out. To format a file: clang-format -i <file>.
set -euo pipefail
cd "$(dirname "$0")/.."

files=()
while IFS= read -r -d '' f; do files+=("$f"); done < <(
  find . \( -path './build*' -o -path './.*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
echo "check-format: ${#files[@]} files"
clang-format --dry-run -Werror "${files[@]}"
