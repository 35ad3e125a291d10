#!/usr/bin/env bash
# Installs what is missing, builds (the benchmarks too, which are run by hand) and runs every
# test. --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/.
set -euo pipefail
cd "$(dirname "$0")/.."
# A machine without a locale (no LANG) gets C.UTF-8, which every system has: the tools the
# tests start name files and find windows by Cyrillic names.
[ -n "${LC_ALL:-}${LC_CTYPE:-}${LANG:-}" ] || export LANG=C.UTF-8

scripts/install-deps.sh
# The print tests print on its queue; without it they are skipped.
scripts/start-cups.sh || echo "test.sh: no CUPS queue, the print tests are skipped" >&2
dir=build
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-asan
  scripts/build.sh --sanitize
else
  scripts/build.sh --bench
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/support/lsan-system-libraries.supp"
cd "$dir"
ctest --output-on-failure -j"$(nproc)" --timeout 600
