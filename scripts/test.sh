#!/usr/bin/env bash
# Runs the whole test suite twice: on the Release build, and on a build with
# AddressSanitizer and UndefinedBehaviorSanitizer; then every fuzz target
# for a fixed number of executions from a fixed seed (clang builds).
# TESSAR_JOBS sets the parallelism (default: all processors).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" --tests
jobs="${TESSAR_JOBS:-$(nproc)}"

for variant in release sanitize; do
  dir="$root/build-test-$variant"
  flags=(-DCMAKE_BUILD_TYPE=Release)
  [ "$variant" = sanitize ] && flags+=(-DTESSAR_SANITIZE=ON)
  echo "== $variant build"
  cmake -S "$root" -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j"$jobs"
  echo "== $variant tests"
  ASAN_OPTIONS=detect_leaks=1 ctest --test-dir "$dir" --output-on-failure -j"$jobs"
done

dir="$root/build-test-fuzz"
echo "== fuzz build"
cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 -DTESSAR_FUZZ=ON \
  -DTESSAR_TESTS=OFF >/dev/null
cmake --build "$dir" -j"$jobs"
echo "== fuzz runs"
ctest --test-dir "$dir" --output-on-failure -j"$jobs"
