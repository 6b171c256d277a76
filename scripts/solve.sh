#!/usr/bin/env bash
# Builds tessar (Release; an up-to-date build is left as it is) and solves
# the file given to it. Usage: scripts/solve.sh [FILE]   (no file: standard input)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" >&2
build="$root/build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTESSAR_TESTS=OFF >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target tessar >/dev/null
exec "$build/tessar" "$@"
