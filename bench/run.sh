#!/usr/bin/env bash
# Benchmarks one mode of tessar beside reference solvers on folders of
# instances (plain or gzip) and checks every answer: printed models against
# the instance, unsatisfiability and optima against the other solvers and
# the folder's REFERENCE.tsv. Prints per-instance lines and totals (solved,
# PAR-2, time ratios) and draws cactus plots.
#
# Usage: bench/run.sh MODE [-t SECONDS] [-j JOBS] [-b BINARY] [-k N] [-s STRATEGY] [-f] [-c NAME=FLAGS]... [-n]
#                 [FOLDER...]
#   MODE  sat     tessar-flags -mode=sat beside cadical; also parse-and-load
#                 throughput and peak memory on the largest files
#         maxsat  tessar (its fixed configuration) beside clasp
#                 --opt-strategy=usc and sat4j's MaxSAT solver; weighted and
#                 unweighted instances summarised apart
#         pbs     tessar-flags -mode=pbs beside clasp
#         asp     tessar-flags -mode=asp beside clasp, for the first answer
#                 set and for all answer sets
#   -t  time limit per instance and run (default 60)
#   -j  instances run at a time (default 2)
#   -b  the tessar binary (default: build/tessar for maxsat, else
#       build/tessar-flags; built if missing)
#   -k  sat: number of largest files for the loading figures (default 3)
#   -s  maxsat: run tessar-flags with this maxsat-strat instead of tessar
#   -f  maxsat: also run the fast configuration, tessar-flags -maxsat-fast,
#       as tessar-fast
#   -c  maxsat: also run tessar-flags -mode=maxsat FLAGS under NAME
#       (repeatable), for ablations
#   -n  maxsat: no peers, tessar alone
#   FOLDER defaults to the mode's folders of the shared corpus beside the
#   repository (../shared/bench/{sat,maxsat and maxsat-perf,pb,asp}); modes
#   other than maxsat take one folder.
# Results go to bench/results/MODE-DATE-TIME/ (runs*.tsv, summary.txt, cactus*.png).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=lib/common.sh
. "$here/lib/common.sh"

mode="${1:-}"
case "$mode" in
  sat) corpus=(sat); target=tessar-flags; peers=(cadical) ;;
  maxsat) corpus=(maxsat maxsat-perf); target=tessar; peers=() ;;
  pbs) corpus=(pb); target=tessar-flags; peers=(clasp) ;;
  asp) corpus=(asp); target=tessar-flags; peers=(clasp) ;;
  *) usage ;;
esac
shift

limit=60
jobs=2
binary=""
extra=()
only() {  # the option $1 belongs to mode $2
  [ "$mode" = "$2" ] || { echo "option -$1 is for mode $2 only" >&2; exit 2; }
}
while getopts "t:j:b:k:s:fc:nh" option; do
  case "$option" in
    t) limit="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    b) binary="$OPTARG" ;;
    k) only k sat; extra+=(--largest "$OPTARG") ;;
    s) only s maxsat; extra+=(--strategy "$OPTARG") ;;
    f) only f maxsat; extra+=(--config "tessar-fast=-maxsat-fast") ;;
    c) only c maxsat; extra+=(--config "$OPTARG") ;;
    n) only n maxsat; extra+=(--no-peers) ;;
    *) usage ;;
  esac
done
shift $((OPTIND - 1))

if [ $# -eq 0 ]; then
  for name in "${corpus[@]}"; do set -- "$@" "$root/../shared/bench/$name"; done
fi
if [ "$mode" != maxsat ] && [ $# -ne 1 ]; then
  echo "mode $mode takes one folder" >&2
  exit 2
fi
folders=()
for folder in "$@"; do
  [ -d "$folder" ] || { echo "no such folder: $folder" >&2; exit 2; }
  folders+=(--folder "$folder")
done

require_tools /usr/bin/time gnuplot python3 "${peers[@]}"

[ -n "$binary" ] || binary="$(built_binary "$root" "$target")"

results="$here/results/$mode-$(date +%Y%m%d-%H%M%S)"
exec python3 "$here/lib/${mode}_bench.py" --tessar "$binary" "${folders[@]}" --limit "$limit" \
  --jobs "$jobs" --results "$results" "${extra[@]}"
