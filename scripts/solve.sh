#!/usr/bin/env bash
# Builds tessar (Release) if needed and solves the file given to it.
# Usage: scripts/solve.sh [tessar arguments...]   (no file: standard input)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" >&2
if [ ! -x "$root/build/tessar" ]; then
  cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTESSAR_TESTS=OFF >/dev/null
  cmake --build "$root/build" -j"$(nproc)" >/dev/null
fi
exec "$root/build/tessar" "$@"
