#!/usr/bin/env bash
# Benchmarks tessar (weighted partial MaxSAT, its fixed configuration)
# beside clasp --opt-strategy=usc and sat4j's MaxSAT solver on folders of
# WCNF/CNF files, checking every answer (model against the hard clauses,
# cost against the last "o " line, optimum against the peers and the
# folder's REFERENCE.tsv). Prints per-instance lines and, for weighted and
# unweighted instances apart, solved counts, PAR-2 and time ratios; draws a
# cactus plot.
#
# Usage: bench/maxsat.sh [-t SECONDS] [-j JOBS] [-b TESSAR] [-s STRATEGY] [-n] [FOLDER...]
#   -t  time limit per instance (default 60)
#   -j  instances run at a time (default 2)
#   -b  the tessar binary (default: build/tessar, built if missing)
#   -s  run tessar-flags with this maxsat-strat instead of tessar itself
#   -n  no peers: tessar alone
#   FOLDER defaults to ../shared/bench/maxsat and ../shared/bench/maxsat-perf
#   beside the repository.
# Results go to bench/results/maxsat-DATE-TIME/ (runs.tsv, summary.txt, cactus.png).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"

limit=60
jobs=2
binary=""
strategy=""
peers=1
while getopts "t:j:b:s:nh" option; do
  case "$option" in
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    s) strategy="$OPTARG" ;;
    n) peers=0 ;;
    *) sed -n '2,18p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
if [ $# -eq 0 ]; then
  set -- "$root/../shared/bench/maxsat" "$root/../shared/bench/maxsat-perf"
fi
folders=()
for folder in "$@"; do
  [ -d "$folder" ] || { echo "no such folder: $folder" >&2; exit 2; }
  folders+=(--folder "$folder")
done

for tool in /usr/bin/time gnuplot python3; do
  command -v "$tool" >/dev/null || { echo "missing tool: $tool" >&2; exit 2; }
done

if [ -z "$binary" ]; then
  binary="$root/build/tessar"
  if [ ! -x "$binary" ]; then
    cmake -S "$root" -B "$root/build" -DCMAKE_BUILD_TYPE=Release -DTESSAR_TESTS=OFF >/dev/null
    cmake --build "$root/build" -j"$(nproc)" --target tessar tessar-flags >/dev/null
  fi
fi

extra=()
[ -n "$strategy" ] && extra+=(--strategy "$strategy")
[ "$peers" -eq 0 ] && extra+=(--no-peers)
results="$here/results/maxsat-$(date +%Y%m%d-%H%M%S)"
exec python3 "$here/lib/maxsat_bench.py" --tessar "$binary" "${folders[@]}" --limit "$limit" \
  --jobs "$jobs" --results "$results" "${extra[@]}"
