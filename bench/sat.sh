#!/usr/bin/env bash
# Benchmarks tessar-flags -mode=sat against cadical on a folder of CNF files
# (plain or gzip), verifying every answer. Prints per-instance lines and
# totals (solved, PAR-2, time ratio), draws a cactus plot, and measures
# parse-and-load throughput and peak memory on the largest files.
#
# Usage: bench/sat.sh [-t SECONDS] [-j JOBS] [-b TESSAR_FLAGS] [-k LARGEST] [FOLDER]
#   -t  time limit per instance (default 60)
#   -j  instances run at a time (default 2)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
#   -k  number of largest files for the loading figures (default 3)
#   FOLDER defaults to ../shared/bench/sat beside the repository.
# Results go to bench/results/sat-DATE-TIME/ (runs.tsv, summary.txt, cactus.png).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

limit=60
jobs=2
binary=""
largest=3
while getopts "t:j:b:k:h" option; do
  case "$option" in
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    k) largest="$OPTARG" ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
folder="${1:-$root/../shared/bench/sat}"
[ -d "$folder" ] || { echo "no such folder: $folder" >&2; exit 2; }

require_tools /usr/bin/time gnuplot python3 cadical

[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"

results="$here/results/sat-$(date +%Y%m%d-%H%M%S)"
exec python3 "$here/lib/sat_bench.py" --tessar "$binary" --folder "$folder" --limit "$limit" \
  --jobs "$jobs" --results "$results" --largest "$largest"
