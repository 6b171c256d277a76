#!/usr/bin/env bash
# Runs the whole test suite three times: on the Release build, on a build
# with AddressSanitizer and UndefinedBehaviorSanitizer, and on a Debug build
# with assertions on. Every build treats warnings as errors.
# TESSAR_JOBS sets the parallel build and test jobs (default: all cores).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --tests
jobs="${TESSAR_JOBS:-$(nproc)}"

for variant in release sanitize debug; do
  dir="$root/build-test-$variant"
  flags=(-DTESSAR_WERROR=ON -DTESSAR_TESTS=ON)
  case "$variant" in
    release) flags+=(-DCMAKE_BUILD_TYPE=Release -DTESSAR_SANITIZE=OFF) ;;
    sanitize) flags+=(-DCMAKE_BUILD_TYPE=Release -DTESSAR_SANITIZE=ON) ;;
    debug) flags+=(-DCMAKE_BUILD_TYPE=Debug -DTESSAR_SANITIZE=OFF) ;;
  esac
  echo "== $variant build"
  cmake -S "$root" -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $variant tests"
  # A configuration that found no tests must not pass as a green run.
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs"
done
