#!/usr/bin/env bash
# Benchmarks tessar-flags -mode=pbs against clasp on a folder of OPB files
# (plain or gzip), verifying every answer (models against the constraints,
# statuses against the other solver and the folder's REFERENCE.tsv).
# Prints per-instance lines and totals (solved, PAR-2, time ratios) and
# draws a cactus plot.
#
# Usage: bench/pbs.sh [-t SECONDS] [-j JOBS] [-b TESSAR_FLAGS] [FOLDER]
#   -t  time limit per instance (default 60)
#   -j  instances run at a time (default 2)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
#   FOLDER defaults to ../shared/bench/pb beside the repository.
# Results go to bench/results/pbs-DATE-TIME/ (runs.tsv, summary.txt, cactus.png).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

limit=60
jobs=2
binary=""
while getopts "t:j:b:h" option; do
  case "$option" in
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    *) sed -n '2,13p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
folder="${1:-$root/../shared/bench/pb}"
[ -d "$folder" ] || { echo "no such folder: $folder" >&2; exit 2; }

require_tools /usr/bin/time gnuplot python3 clasp

[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"

results="$here/results/pbs-$(date +%Y%m%d-%H%M%S)"
exec python3 "$here/lib/pbs_bench.py" --tessar "$binary" --folder "$folder" --limit "$limit" \
  --jobs "$jobs" --results "$results"
