#!/usr/bin/env bash
# What the -stats hooks cost a run that does not ask for them: builds tessar
# twice (hooks compiled in, the default, and TESSAR_STATS=OFF), runs both on
# each instance under valgrind's instruction counter (cachegrind without
# cache simulation; wall time on a shared machine is too noisy for a ratio
# near 1), and prints the instructions of each build and their ratio, also
# for the compiled-in build with -stats on. The CPU-time reading is made
# deterministic (bench/lib/fixed_clock.c, as in bench/compare.sh), so that
# budgets sized by CPU time take the same path in every build. The engine's one comparison per
# conflict with its progress mark stays in both builds (about two
# instructions per conflict).
#
# Usage: bench/stats-overhead.sh [-j JOBS] MODE:FILE...
#   MODE is sat, pbs, maxsat or asp; maxsat files run with `tessar`, the
#   others with `tessar-flags -mode=MODE`.
#   -j  runs at a time (default 2)
# Results go to bench/results/stats-overhead-DATE-TIME.txt.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

jobs=2
while getopts "j:h" option; do
  case "$option" in
    j) jobs="$OPTARG" ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || usage
require_tools valgrind python3 cc

work="$here/results/stats-overhead"
mkdir -p "$work"
for variant in on off; do
  cmake -S "$root" -B "$work/build-$variant" -DCMAKE_BUILD_TYPE=Release -DTESSAR_TESTS=OFF \
    -DTESSAR_STATS="$( [ $variant = on ] && echo ON || echo OFF )" >/dev/null
  cmake --build "$work/build-$variant" -j"${TESSAR_JOBS:-$(nproc)}" --target tessar tessar-flags >/dev/null
done
cc -O2 -shared -fPIC -o "$work/fixed_clock.so" "$here/lib/fixed_clock.c"
table="$here/results/stats-overhead-$(date +%Y%m%d-%H%M%S).txt"
exec python3 "$here/lib/stats_overhead.py" --compiled-in "$work/build-on" --compiled-out "$work/build-off" \
  --jobs "$jobs" --scratch "$work" --preload "$work/fixed_clock.so" --table "$table" "$@"
