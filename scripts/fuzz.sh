#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ and runs each for a bounded time
# (FUZZ_SECONDS, 30 by default) on its seed corpus. A crash fails the script and leaves
# the crashing input in build-fuzz/findings/<target>/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${FUZZ_SECONDS:-30}"
dir=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$dir" -DVENTRIX_FUZZ=ON -DBUILD_TESTING=OFF -DVENTRIX_GUI=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" --target ventrix_fuzz -j4

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
shopt -s nullglob
targets=("$dir"/fuzz-bin/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets in $dir/fuzz-bin" >&2
  exit 1
fi
for target in "${targets[@]}"; do
  name="${target##*/fuzz_}"
  corpus="$dir/corpus/$name"
  findings="$dir/findings/$name"
  mkdir -p "$corpus" "$findings"
  if [ -x "$dir/fuzz-bin/seeds_$name" ]; then
    "$dir/fuzz-bin/seeds_$name" "$corpus"
  fi
  if [ -d "fuzz/corpus/$name" ]; then
    cp -n fuzz/corpus/"$name"/* "$corpus"/ 2>/dev/null || true
  fi
  # A target's dictionary of tokens, when it has one: fuzz/<name>.dict.
  dict=()
  if [ -f "fuzz/$name.dict" ]; then
    dict=(-dict="fuzz/$name.dict")
  fi
  echo "== fuzz_$name for ${seconds}s"
  # Method files are over 14 KB; chromatogram headers 12 KB.
  "$target" -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "${dict[@]}" -artifact_prefix="$findings/" "$corpus"
done
