#!/usr/bin/env bash
# Builds tessar and tessar-flags (Release; an up-to-date build is left as it
# is) and solves the file given to it with tessar.
# Usage: scripts/solve.sh [FILE]   (no file: standard input)
#
# The build folder is build/, the one the README's hand-build uses too: it is
# configured with the defaults (tests on where GoogleTest and Python 3 are
# found), so that a later `cmake --build build` and `ctest --test-dir build`
# find the whole project there.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" >&2
build="$root/build"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target tessar tessar-flags >/dev/null
exec "$build/tessar" "$@"
