#!/usr/bin/env bash
# Benchmarks tessar (weighted partial MaxSAT, its fixed configuration)
# beside clasp --opt-strategy=usc and sat4j's MaxSAT solver on folders of
# WCNF/CNF files, checking every answer (model against the hard clauses,
# cost against the last "o " line, optimum against the peers and the
# folder's REFERENCE.tsv). Prints per-instance lines and, for weighted and
# unweighted instances apart, solved counts, PAR-2 and time ratios; draws a
# cactus plot.
#
# Usage: bench/maxsat.sh [-t SECONDS] [-j JOBS] [-b TESSAR] [-s STRATEGY] [-f] [-c NAME=FLAGS]... [-n] [FOLDER...]
#   -t  time limit per instance (default 60)
#   -j  instances run at a time (default 2)
#   -b  the tessar binary (default: build/tessar, built if missing)
#   -s  run tessar-flags with this maxsat-strat instead of tessar itself
#   -f  also run the fast configuration (tessar-flags -maxsat-fast) as tessar-fast
#   -c  also run tessar-flags -mode=maxsat FLAGS under NAME (repeatable), for ablations
#   -n  no peers: tessar alone
#   FOLDER defaults to ../shared/bench/maxsat and ../shared/bench/maxsat-perf
#   beside the repository.
# Results go to bench/results/maxsat-DATE-TIME/ (runs.tsv, summary.txt, cactus.png).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

limit=60
jobs=2
binary=""
strategy=""
peers=1
configs=()
while getopts "t:j:b:s:fc:nh" option; do
  case "$option" in
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    s) strategy="$OPTARG" ;;
    f) configs+=(--config "tessar-fast=-maxsat-fast") ;;
    c) configs+=(--config "$OPTARG") ;;
    n) peers=0 ;;
    *) sed -n '2,20p' "$0"; exit 2 ;;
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

require_tools /usr/bin/time gnuplot python3

[ -n "$binary" ] || binary="$(built_binary "$root" tessar)"

extra=()
[ -n "$strategy" ] && extra+=(--strategy "$strategy")
[ "$peers" -eq 0 ] && extra+=(--no-peers)
extra+=("${configs[@]}")
results="$here/results/maxsat-$(date +%Y%m%d-%H%M%S)"
exec python3 "$here/lib/maxsat_bench.py" --tessar "$binary" "${folders[@]}" --limit "$limit" \
  --jobs "$jobs" --results "$results" "${extra[@]}"
