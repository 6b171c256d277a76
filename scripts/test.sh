#!/usr/bin/env bash
# Runs the whole test suite three times: on the Release build, on a build
# with AddressSanitizer and UndefinedBehaviorSanitizer, and on a Debug build
# with assertions on; then every fuzz target for a fixed number of
# executions from a fixed seed (clang build). Every build treats warnings
# as errors. TESSAR_JOBS sets the parallel build and test jobs (default:
# all cores).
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

dir="$root/build-test-fuzz"
echo "== fuzz build"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 -DTESSAR_FUZZ=ON \
  -DTESSAR_TESTS=OFF -DTESSAR_WERROR=ON >/dev/null
cmake --build "$dir" -j"$jobs"
echo "== fuzz runs"
ctest --test-dir "$dir" --output-on-failure --no-tests=error -j"$jobs"
