#!/usr/bin/env bash
# Benchmarks tessar-flags -mode=asp against clasp on a folder of ground
# programs in the numeric format (plain or gzip), twice: for the first
# answer set (-n=1) and for all answer sets (-n=0). Every answer is checked:
# printed answer sets are verified independently, all answer sets must equal
# clasp's (or the count in the folder's REFERENCE.tsv), none printed twice.
# Prints per-instance lines and totals (solved, PAR-2, time ratios) and draws
# cactus plots.
#
# Usage: bench/asp.sh [-t SECONDS] [-j JOBS] [-b TESSAR_FLAGS] [FOLDER]
#   -t  time limit per instance and run (default 60)
#   -j  instances run at a time (default 2)
#   -b  the tessar-flags binary (default: build/tessar-flags, built if missing)
#   FOLDER defaults to ../shared/bench/asp beside the repository.
# Results go to bench/results/asp-DATE-TIME/ (runs-first.tsv, runs-all.tsv,
# summary.txt, cactus-first.png, cactus-all.png).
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
    *) sed -n '2,16p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
folder="${1:-$root/../shared/bench/asp}"
[ -d "$folder" ] || { echo "no such folder: $folder" >&2; exit 2; }

require_tools /usr/bin/time gnuplot python3 clasp

[ -n "$binary" ] || binary="$(built_binary "$root" tessar-flags)"

results="$here/results/asp-$(date +%Y%m%d-%H%M%S)"
exec python3 "$here/lib/asp_bench.py" --tessar "$binary" --folder "$folder" --limit "$limit" \
  --jobs "$jobs" --results "$results"
