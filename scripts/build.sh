#!/usr/bin/env bash
# Configures and builds into build/ (or build-asan/ with --sanitize). --bench builds the
# benchmarks too (they are run by hand).
set -euo pipefail
cd "$(dirname "$0")/.."

dir=build
opts=(-DVENTRIX_WERROR=ON)
for arg in "$@"; do
  case "$arg" in
    --sanitize)
      dir=build-asan
      opts+=(-DVENTRIX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug) ;;
    --bench) opts+=(-DVENTRIX_BENCH=ON) ;;
    *) echo "build.sh: unknown argument $arg" >&2; exit 2 ;;
  esac
done
echo "build.sh: configuring $dir/"
cmake -S . -B "$dir" "${opts[@]}"
cmake --build "$dir" -j"$(nproc)"
